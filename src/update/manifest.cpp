/*
 * Turns manifest text into a Manifest, rebuilds the two texts its signatures cover, and picks the
 * package for one platform. Decode reads the TOML table, requires version, published_at and
 * signature, refuses a control character in any key or value, and sorts the remaining fields into
 * key signatures, platform sizes and fields it does not know. payload() rebuilds the ten fixed
 * lines of the first signature, and signedText() writes every field but the signatures as sorted
 * lines under a format line, so fields this program does not know are covered too.
 */
#include "update/manifest.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/rfc3339.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "minitoml/minitoml.h"

namespace quillet::update {

namespace {

// Lower case as the payload defines it: the simple mapping, with every byte that is not
// part of valid UTF-8 replaced by U+FFFD.
std::string payloadLowerCase(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    // decodeUtf8 reports how many bytes each step took, valid or not, so the loop moves on by
    // step.length; the result can outgrow the input, since a stray byte becomes the three bytes of
    // U+FFFD, so the reserve is only a first guess.
    for (size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        appendUtf8(lower, step.valid ? toLowerSimple(step.codePoint) : U'\uFFFD');
        at += step.length;
    }
    return lower;
}

// The fields the first signature covers, and the platforms packages are published for.
constexpr std::array<std::string_view, 10> kPayloadKeys = {
    "version",           "published_at",         "windows_amd64_url", "windows_amd64_sha256",
    "windows_arm64_url", "windows_arm64_sha256", "linux_amd64_url",   "linux_amd64_sha256",
    "linux_arm64_url",   "linux_arm64_sha256"};
// A `<platform>_size` field is taken into Sizes only for these names; any other `_size` field
// stays in OtherFields.
constexpr std::array<std::string_view, 4> kPlatforms = {"windows_amd64", "windows_arm64",
                                                        "linux_amd64", "linux_arm64"};
// The first line of every signedText(), so no key-signed text reads the same as a payload, whose
// first line begins with version=.
constexpr std::string_view kSignedTextFormat = "quillet update manifest, key-signed\n";

// C0 controls, DEL and C1 controls (U+0080 to U+009F in UTF-8). A line feed inside a
// value would let one signed text read as two manifests.
bool holdsControlCharacter(std::string_view value) {
    // Works on raw bytes: 0xC2 followed by 0x80 to 0x9F is how UTF-8 writes U+0080 to U+009F, e.g.
    // U+0085 is C2 85. Tab, CR and LF lie below 0x20 and are refused too.
    for (size_t at = 0; at < value.size(); ++at) {
        const auto byte = static_cast<unsigned char>(value[at]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && at + 1 < value.size()) {
            const auto next = static_cast<unsigned char>(value[at + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

bool isKeyId(std::string_view text) {
    // An id with upper-case letters or another length fails here, so Decode drops its line.
    return text.size() == 16 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string asciiLowerCase(std::string_view text) {
    // Only A to Z change; every other byte, invalid UTF-8 included, stays as it is, which is where
    // this differs from payloadLowerCase.
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The fields the first signature covers, in its order, with the SHA-256 values in lower
// case as `lower` makes it.
std::vector<std::pair<std::string, std::string>> firstSignatureFields(
    const Manifest& manifest, std::string (*lower)(std::string_view)) {
    // The values must follow kPayloadKeys index for index, since the loop below pairs them by
    // position; only the four SHA-256 values pass through `lower`.
    const std::array<std::string, kPayloadKeys.size()> values = {
        manifest.Version,         manifest.PublishedAt,
        manifest.WindowsAMD64URL, lower(manifest.WindowsAMD64SHA256),
        manifest.WindowsARM64URL, lower(manifest.WindowsARM64SHA256),
        manifest.LinuxAMD64URL,   lower(manifest.LinuxAMD64SHA256),
        manifest.LinuxARM64URL,   lower(manifest.LinuxARM64SHA256)};
    std::vector<std::pair<std::string, std::string>> fields;
    for (size_t i = 0; i < values.size(); ++i)
        fields.emplace_back(kPayloadKeys[i], values[i]);
    return fields;
}

bool isSha256Text(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace

Result<Manifest> Decode(std::string_view text) {
    const Result<minitoml::Table> table = minitoml::Parse(text, minitoml::Repeats::refused);
    if (!table) return std::unexpected(table.error());

    auto field = [&](std::string_view key) { return std::string(minitoml::Lookup(*table, key)); };
    Manifest manifest{
        .Version = field("version"),
        .PublishedAt = field("published_at"),
        .WindowsAMD64URL = field("windows_amd64_url"),
        .WindowsAMD64SHA256 = field("windows_amd64_sha256"),
        .WindowsARM64URL = field("windows_arm64_url"),
        .WindowsARM64SHA256 = field("windows_arm64_sha256"),
        .LinuxAMD64URL = field("linux_amd64_url"),
        .LinuxAMD64SHA256 = field("linux_amd64_sha256"),
        .LinuxARM64URL = field("linux_arm64_url"),
        .LinuxARM64SHA256 = field("linux_arm64_sha256"),
        .Signature = field("signature"),
        .ExpiresAt = field("expires_at"),
        .Sizes = {},
        .OtherFields = {},
        .KeySignatures = {},
    };
    if (manifest.Version.empty() || manifest.PublishedAt.empty() || manifest.Signature.empty()) {
        return fail("incomplete update manifest");
    }
    if (!isRfc3339DateTime(manifest.PublishedAt)) return fail("invalid published_at");
    if (!manifest.ExpiresAt.empty() && !isRfc3339DateTime(manifest.ExpiresAt)) {
        return fail("invalid expires_at");
    }

    // Every key and value is checked, unknown ones included, since fields this program does not
    // know still go into signedText.
    for (const auto& [key, value] : *table) {
        // A reader that took a carriage return in a key for a line break would read
        // another manifest; the key is not shown, since it is not text.
        if (holdsControlCharacter(key)) {
            return fail("update manifest has a field name with a control character");
        }
        if (holdsControlCharacter(value)) {
            return fail("update manifest field " + key + " holds a control character");
        }
        if (key.starts_with("signature_")) {
            // 10 is the length of "signature_", e.g. signature_0123456789abcdef gives the id
            // 0123456789abcdef. A line whose id fails isKeyId is kept neither as a key signature
            // nor in OtherFields.
            const std::string_view id = std::string_view(key).substr(10);
            if (isKeyId(id)) manifest.KeySignatures.emplace(id, value);
            continue;  // other kinds of signature are for other programs
        }
        if (key == "signature" || key == "expires_at" ||
            std::ranges::find(kPayloadKeys, key) != kPayloadKeys.end()) {
            continue;
        }
        if (key.ends_with("_size")) {
            // 5 is the length of "_size": linux_amd64_size gives linux_amd64, while a name like
            // foo_size keeps its whole line in OtherFields.
            const std::string_view platform = std::string_view(key).substr(0, key.size() - 5);
            if (std::ranges::find(kPlatforms, platform) != kPlatforms.end()) {
                const std::optional<int64_t> size = minitoml::ParseInteger(value);
                if (!size || *size < 0) return fail("invalid " + key);
                manifest.Sizes.emplace(platform, static_cast<uint64_t>(*size));
                continue;
            }
        }
        manifest.OtherFields.emplace(key, value);
    }
    return manifest;
}

std::string Manifest::payload() const {
    std::string text;
    // The separator goes before every line but the first, so there is no trailing line feed; empty
    // values stay, e.g. a manifest without that package still yields the line windows_arm64_url=.
    for (const auto& [key, value] : firstSignatureFields(*this, payloadLowerCase)) {
        if (!text.empty()) text.push_back('\n');
        text.append(key).append("=").append(value);
    }
    return text;
}

std::string Manifest::signedText() const {
    std::vector<std::pair<std::string, std::string>> fields =
        firstSignatureFields(*this, asciiLowerCase);
    fields.emplace_back("expires_at", ExpiresAt);
    // An empty value is the same as no field: neither is signed.
    std::erase_if(fields, [](const auto& field) { return field.second.empty(); });
    // Sizes are written back as decimal numbers, e.g. linux_amd64 with 1234 becomes
    // linux_amd64_size=1234.
    for (const auto& [platform, size] : Sizes)
        fields.emplace_back(platform + "_size", std::to_string(size));
    for (const auto& [key, value] : OtherFields)
        fields.emplace_back(key, value);
    // Pairs sort by key first, and no key repeats, since OtherFields excludes every key the other
    // entries use, so values never decide the order.
    std::ranges::sort(fields);

    std::string text(kSignedTextFormat);
    for (const auto& [key, value] : fields)
        text.append(key).append("=").append(value).append("\n");
    return text;
}

Result<update::Artifact> Manifest::Artifact(std::string_view os, std::string_view arch) const {
    // Two spellings of one platform: "linux/amd64" picks the members and names errors, while Sizes
    // is keyed as the field names it, "linux_amd64".
    const std::string platform = std::string(os) + "/" + std::string(arch);
    const auto size = Sizes.find(std::string(os) + "_" + std::string(arch));
    const std::string* url = nullptr;
    const std::string* sha256 = nullptr;
    if (platform == "linux/amd64") {
        url = &LinuxAMD64URL;
        sha256 = &LinuxAMD64SHA256;
    } else if (platform == "linux/arm64") {
        url = &LinuxARM64URL;
        sha256 = &LinuxARM64SHA256;
    } else if (platform == "windows/amd64") {
        url = &WindowsAMD64URL;
        sha256 = &WindowsAMD64SHA256;
    } else if (platform == "windows/arm64") {
        url = &WindowsARM64URL;
        sha256 = &WindowsARM64SHA256;
    } else {
        return fail("no update artifact for " + platform);
    }
    if (url->empty() || sha256->empty()) {
        return fail("update artifact is not published for " + platform);
    }
    if (!isSha256Text(*sha256)) return fail("invalid artifact SHA-256");
    return update::Artifact{*url, *sha256,
                            size == Sizes.end() ? std::nullopt : std::optional(size->second)};
}

}  // namespace quillet::update

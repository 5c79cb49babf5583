#include "update/manifest.h"

#include <array>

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
    for (size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        appendUtf8(lower, step.valid ? toLowerSimple(step.codePoint) : U'\uFFFD');
        at += step.length;
    }
    return lower;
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
    const Result<minitoml::Table> table = minitoml::Parse(text);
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
    };
    if (manifest.Version.empty() || manifest.PublishedAt.empty() || manifest.Signature.empty()) {
        return fail("incomplete update manifest");
    }
    if (!isRfc3339DateTime(manifest.PublishedAt)) return fail("invalid published_at");
    return manifest;
}

std::string Manifest::payload() const {
    const std::array<std::pair<std::string_view, std::string>, 10> lines = {{
        {"version=", Version},
        {"published_at=", PublishedAt},
        {"windows_amd64_url=", WindowsAMD64URL},
        {"windows_amd64_sha256=", payloadLowerCase(WindowsAMD64SHA256)},
        {"windows_arm64_url=", WindowsARM64URL},
        {"windows_arm64_sha256=", payloadLowerCase(WindowsARM64SHA256)},
        {"linux_amd64_url=", LinuxAMD64URL},
        {"linux_amd64_sha256=", payloadLowerCase(LinuxAMD64SHA256)},
        {"linux_arm64_url=", LinuxARM64URL},
        {"linux_arm64_sha256=", payloadLowerCase(LinuxARM64SHA256)},
    }};
    std::string text;
    for (const auto& [key, value] : lines) {
        if (!text.empty()) text.push_back('\n');
        text.append(key).append(value);
    }
    return text;
}

Result<update::Artifact> Manifest::Artifact(std::string_view os, std::string_view arch) const {
    const std::string platform = std::string(os) + "/" + std::string(arch);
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
    return update::Artifact{*url, *sha256};
}

}  // namespace quillet::update

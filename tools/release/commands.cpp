/*
 * Implements the release tool's three commands, each returning 0 on success or 1 after writing one
 * error line to err. keygen creates a new private key file and prints its public key and key id.
 * signManifest rebuilds a manifest's text without its old signatures, expiry and replaced package
 * lines, then appends fresh package sizes, digests and an expiry. It signs the result with every
 * key given and checks it as editors would before replacing the file. verifyManifest reports which
 * keys signed a manifest, then checks the signatures, freshness and the package for one platform.
 */
#include "release/commands.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "base/base64.h"
#include "base/file_mode.h"
#include "base/file_read.h"
#include "base/rfc3339.h"
#include "minitoml/minitoml.h"
#include "release/signing.h"
#include "update/digest.h"
#include "update/fetch.h"
#include "update/freshness.h"
#include "update/manifest.h"

namespace quillet::release {

namespace {

// Bounds how much of a key file readFile will take.
constexpr size_t kMaxKeyFileSize = 64 * 1024;

int report(std::ostream& err, const Error& error) {
    err << "quillet-release: " << error.message << '\n';
    return 1;
}

// Creates `path` for the private key; an existing file is never opened.
Status writeNewSecretFile(const std::string& path, std::string_view content) {
    // With O_CREAT and O_EXCL the open fails when anything, a symlink included, already exists at
    // the path, so an old key is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return fail(path + " already exists; refusing to overwrite it");
        return std::unexpected(osError("open", path, errno));
    }
    Status result;
    // The mode passed to open is narrowed by the umask; fchmod sets exactly 0600.
    if (::fchmod(fd, 0600) != 0) result = std::unexpected(osError("chmod", path, errno));
    // Loops because write may take only part of the buffer; an interrupted write is retried, and a
    // write of zero bytes is reported as EIO.
    while (result && !content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            result = std::unexpected(osError("write", path, written < 0 ? errno : EIO));
            break;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    if (result && ::fsync(fd) != 0) result = std::unexpected(osError("fsync", path, errno));
    // close runs even after a failure, but its error is reported only if nothing earlier failed.
    if (::close(fd) != 0 && result) result = std::unexpected(osError("close", path, errno));
    // A failed run removes the file it created, so a later run can create it again.
    if (!result) ::unlink(path.c_str());
    return result;
}

// The manifest text without the lines whose key `drop` names, ending with a line feed.
template <typename Drop>
std::string withoutLines(std::string_view text, Drop drop) {
    std::string kept;
    while (!text.empty()) {
        // Each line, its line feed included, is parsed on its own. Only a line that parses to
        // exactly one key, and that key accepted by drop, is left out, so blank lines, comments
        // and unparsable lines are kept.
        const size_t feed = text.find('\n');
        const std::string_view line =
            text.substr(0, feed == std::string_view::npos ? text.size() : feed + 1);
        text.remove_prefix(line.size());
        const Result<minitoml::Table> parsed = minitoml::Parse(line);
        if (parsed && parsed->size() == 1 && drop(parsed->begin()->first)) continue;
        kept.append(line);
    }
    // The last line may lack a line feed; adding one lets callers append whole lines. Empty text
    // stays empty.
    if (!kept.empty() && !kept.ends_with('\n')) kept.push_back('\n');
    return kept;
}

std::string quotedLine(std::string_view key, std::string_view value) {
    return std::string(key) + " = " + minitoml::Quote(value) + "\n";
}

// "linux/amd64" as manifest keys name it: "linux_amd64".
std::string platformKey(std::string_view platform) {
    std::string key(platform);
    std::ranges::replace(key, '/', '_');
    return key;
}

struct PackageFacts {
    uint64_t size = 0;
    std::string sha256;
};

// The size and SHA-256 of a package, read a MiB at a time.
Result<PackageFacts> packageFacts(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot open package " + path);
    update::Sha256Stream digest;
    PackageFacts facts;
    std::string buffer(1 << 20, '\0');
    // The read that reaches end of file still counts its partial gcount before the stream turns
    // false; bad() then tells a read error apart from that end.
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<size_t>(file.gcount());
        digest.add(std::string_view(buffer).substr(0, got));
        facts.size += got;
    }
    if (file.bad()) return fail("cannot read package " + path);
    facts.sha256 = digest.hex();
    return facts;
}

// Key ids in the map's order joined by commas, or none.
std::string keyIds(const update::Manifest& manifest) {
    std::string ids;
    for (const auto& [id, signature] : manifest.KeySignatures)
        ids.append(ids.empty() ? "" : ", ").append(id);
    return ids.empty() ? "none" : ids;
}

}  // namespace

int keygen(std::string_view keyFile, std::ostream& out, std::ostream& err) {
    const Result<KeyPair> pair = generateKeyPair();
    if (!pair) return report(err, pair.error());
    // The key file is written before anything is printed, so an existing file leaves no public key
    // on out.
    if (Status written = writeNewSecretFile(std::string(keyFile), pair->privateKeyPem); !written) {
        return report(err, written.error());
    }
    out << encodeBase64(pair->publicKey) << '\n';
    out << "key id " << update::KeyId(pair->publicKey) << '\n';
    return 0;
}

int signManifest(std::string_view manifestPath, const SignOptions& options, std::ostream& out,
                 std::ostream& err) {
    const std::string path(manifestPath);
    if (options.keyFiles.empty()) return report(err, Error{"no signing key given"});
    if (options.expiresInDays <= 0) return report(err, Error{"--expires-in must be at least 1"});
    std::vector<std::string> keys;
    for (const std::string& keyFile : options.keyFiles) {
        // Every key file is read before the manifest, so a bad key path stops the command early.
        Result<std::string> key = readFile(keyFile, kMaxKeyFileSize);
        if (!key) return report(err, key.error());
        keys.push_back(std::move(*key));
    }
    const Result<std::string> text = readFile(path, update::kMaxManifestSize);
    if (!text) return report(err, text.error());

    // The lines this writes are dropped first: the signatures, the expiry, and what the
    // packages given replace.
    std::vector<std::string> replaced = {"expires_at"};
    std::string packageLines;
    for (const auto& [platform, packagePath] : options.packages) {
        const Result<PackageFacts> facts = packageFacts(packagePath);
        if (!facts) return report(err, facts.error());
        const std::string key = platformKey(platform);
        replaced.push_back(key + "_size");
        replaced.push_back(key + "_sha256");
        packageLines += key + "_size = " + std::to_string(facts->size) + "\n" +
                        quotedLine(key + "_sha256", facts->sha256);
    }
    // Now plus expiresInDays whole days, floored to seconds before formatting as RFC 3339 text.
    const std::string expiresAt = formatRfc3339DateTime(std::chrono::floor<std::chrono::seconds>(
        options.now + std::chrono::days(options.expiresInDays)));
    const std::string unsigned_ =
        withoutLines(*text,
                     [&](std::string_view key) {
                         // Drops the signature line, every signature_<id> line and the keys
                         // replaced above.
                         return key == "signature" || key.starts_with("signature_") ||
                                std::ranges::find(replaced, key) != replaced.end();
                     }) +
        packageLines + quotedLine("expires_at", expiresAt);

    // Decode needs a signature to accept the text; neither signed text includes it. It
    // refuses what the editor would, control characters in values included.
    const Result<update::Manifest> manifest = update::Decode(unsigned_ + "signature = \"-\"\n");
    if (!manifest) return report(err, manifest.error());
    // The signatures below cover the decoded manifest's payload and signed text and are appended
    // as lines after unsigned_.
    std::string signedText = unsigned_;
    std::vector<std::string> publicKeys;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Result<std::string> publicKey = publicKeyOf(keys[i]);
        if (!publicKey) return report(err, publicKey.error());
        publicKeys.push_back(*publicKey);
        // Only the first key signs the payload for the signature line, the one older editors
        // check.
        if (i == 0) {
            const Result<std::string> first = sign(keys[i], manifest->payload());
            if (!first) return report(err, first.error());
            signedText += quotedLine("signature", encodeBase64(*first));
        }
        // Every key, the first included, adds a signature_<key id> line over the signed text.
        const Result<std::string> signature = sign(keys[i], manifest->signedText());
        if (!signature) return report(err, signature.error());
        signedText +=
            quotedLine("signature_" + update::KeyId(*publicKey), encodeBase64(*signature));
    }

    // Check the result the way editors old and new will before it replaces the file.
    const Result<update::Manifest> check = update::Decode(signedText);
    if (!check) return report(err, check.error());
    // Verify uses the first key only, since only it made the signature line; each key's own line
    // is then checked alone, so one bad signature fails the command.
    if (Status verified = update::Verify(publicKeys.front(), *check); !verified) {
        return report(err, verified.error());
    }
    for (const std::string& publicKey : publicKeys) {
        if (Status verified = update::VerifyKeySignatures({&publicKey, 1}, *check); !verified) {
            return report(err, verified.error());
        }
    }
    // Checked after signing, as the signature lines add length.
    if (signedText.size() > update::kMaxManifestSize) {
        return report(err, Error{"signed manifest is larger than the editor reads"});
    }
    // Nothing is written until every check above has passed, so a failure leaves the existing
    // manifest untouched.
    if (Status written = atomicfile::Write(path, signedText, permissionBitsOr(path, 0644));
        !written) {
        return report(err, written.error());
    }
    out << "signed " << path << " (version " << check->Version << ", expires " << expiresAt
        << ", key ids " << keyIds(*check) << ")\n";
    return 0;
}

int verifyManifest(std::string_view manifestPath, std::string_view publicKeysText,
                   std::string_view os, std::string_view arch, std::ostream& out,
                   std::ostream& err) {
    const Result<std::vector<std::string>> publicKeys = update::ParsePublicKeys(publicKeysText);
    if (!publicKeys) return report(err, publicKeys.error());
    const Result<std::string> text = readFile(manifestPath, update::kMaxManifestSize);
    if (!text) return report(err, text.error());
    const Result<update::Manifest> manifest = update::Decode(*text);
    if (!manifest) return report(err, manifest.error());

    // Lists every signing key id, trusted or not; found then narrows it to the ids of the given
    // keys.
    out << "signed by key ids: " << keyIds(*manifest) << '\n';
    std::string found;
    for (const std::string& key : *publicKeys) {
        const std::string id = update::KeyId(key);
        if (manifest->KeySignatures.contains(id))
            found.append(found.empty() ? "" : ", ").append(id);
    }
    out << "trusted key ids found: " << (found.empty() ? "none" : found) << '\n';
    if (Status verified = update::VerifyKeySignatures(*publicKeys, *manifest); !verified) {
        return report(err, verified.error());
    }
    // What editors from before key signatures check, under the key they have built in.
    const bool firstLineValid = std::ranges::any_of(*publicKeys, [&](const std::string& key) {
        return update::Verify(key, *manifest).has_value();
    });
    out << "signature line: "
        << (firstLineValid ? "valid" : "not valid under these keys (older editors refuse it)")
        << '\n';
    // Checked against the current time, with no previously seen publication time.
    if (Status fresh = update::CheckFresh(
            *manifest, {.now = std::chrono::system_clock::now(), .newestPublishedAt = {}});
        !fresh) {
        return report(err, fresh.error());
    }
    out << "signature valid: version " << manifest->Version << ", published "
        << manifest->PublishedAt << ", expires " << manifest->ExpiresAt << '\n';
    const Result<update::Artifact> artifact = manifest->Artifact(os, arch);
    if (!artifact) return report(err, artifact.error());
    out << os << '/' << arch << ": " << artifact->URL << " sha256 " << artifact->SHA256;
    // A size is printed only when the manifest gives one for this platform.
    if (artifact->Size) out << " size " << *artifact->Size;
    out << '\n';
    return 0;
}

}  // namespace quillet::release

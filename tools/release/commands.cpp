#include "release/commands.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "base/base64.h"
#include "base/file_mode.h"
#include "base/file_read.h"
#include "minitoml/minitoml.h"
#include "release/signing.h"
#include "update/fetch.h"
#include "update/manifest.h"

namespace quillet::release {

namespace {

constexpr size_t kMaxKeyFileSize = 64 * 1024;

int report(std::ostream& err, const Error& error) {
    err << "quillet-release: " << error.message << '\n';
    return 1;
}

// Creates `path` for the private key; an existing file is never opened.
Status writeNewSecretFile(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return fail(path + " already exists; refusing to overwrite it");
        return std::unexpected(osError("open", path, errno));
    }
    Status result;
    if (::fchmod(fd, 0600) != 0) result = std::unexpected(osError("chmod", path, errno));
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
    if (::close(fd) != 0 && result) result = std::unexpected(osError("close", path, errno));
    if (!result) ::unlink(path.c_str());
    return result;
}

// The manifest text without its signature lines, ending with a line feed.
std::string withoutSignature(std::string_view text) {
    std::string kept;
    while (!text.empty()) {
        const size_t feed = text.find('\n');
        const std::string_view line =
            text.substr(0, feed == std::string_view::npos ? text.size() : feed + 1);
        text.remove_prefix(line.size());
        const Result<minitoml::Table> parsed = minitoml::Parse(line);
        if (parsed && parsed->contains("signature")) continue;
        kept.append(line);
    }
    if (!kept.empty() && !kept.ends_with('\n')) kept.push_back('\n');
    return kept;
}

}  // namespace

int keygen(std::string_view keyFile, std::ostream& out, std::ostream& err) {
    const Result<KeyPair> pair = generateKeyPair();
    if (!pair) return report(err, pair.error());
    if (Status written = writeNewSecretFile(std::string(keyFile), pair->privateKeyPem); !written) {
        return report(err, written.error());
    }
    out << encodeBase64(pair->publicKey) << '\n';
    return 0;
}

int signManifest(std::string_view manifestPath, std::string_view keyFile, std::ostream& out,
                 std::ostream& err) {
    const std::string path(manifestPath);
    const Result<std::string> key = readFile(keyFile, kMaxKeyFileSize);
    if (!key) return report(err, key.error());
    const Result<std::string> text = readFile(path, update::kMaxManifestSize);
    if (!text) return report(err, text.error());

    // Decode needs a signature to accept the text; the payload never includes it.
    const std::string unsigned_ = withoutSignature(*text);
    const Result<update::Manifest> manifest = update::Decode(unsigned_ + "signature = \"-\"\n");
    if (!manifest) return report(err, manifest.error());
    const Result<std::string> signature = sign(*key, manifest->payload());
    if (!signature) return report(err, signature.error());
    const std::string signedText =
        unsigned_ + "signature = " + minitoml::Quote(encodeBase64(*signature)) + "\n";

    // Check the result the way the editor will before it replaces the file.
    const Result<std::string> publicKey = publicKeyOf(*key);
    if (!publicKey) return report(err, publicKey.error());
    const Result<update::Manifest> check = update::Decode(signedText);
    if (!check) return report(err, check.error());
    if (Status verified = update::Verify(*publicKey, *check); !verified) {
        return report(err, verified.error());
    }
    if (signedText.size() > update::kMaxManifestSize) {
        return report(err, Error{"signed manifest is larger than the editor reads"});
    }
    if (Status written = atomicfile::Write(path, signedText, permissionBitsOr(path, 0644));
        !written) {
        return report(err, written.error());
    }
    out << "signed " << path << " (version " << check->Version << ")\n";
    return 0;
}

int verifyManifest(std::string_view manifestPath, std::string_view publicKeyText,
                   std::string_view os, std::string_view arch, std::ostream& out,
                   std::ostream& err) {
    const Result<std::string> publicKey = update::ParsePublic(publicKeyText);
    if (!publicKey) return report(err, publicKey.error());
    const Result<std::string> text = readFile(manifestPath, update::kMaxManifestSize);
    if (!text) return report(err, text.error());
    const Result<update::Manifest> manifest = update::Decode(*text);
    if (!manifest) return report(err, manifest.error());
    if (Status verified = update::Verify(*publicKey, *manifest); !verified) {
        return report(err, verified.error());
    }
    out << "signature valid: version " << manifest->Version << ", published "
        << manifest->PublishedAt << '\n';
    const Result<update::Artifact> artifact = manifest->Artifact(os, arch);
    if (!artifact) return report(err, artifact.error());
    out << os << '/' << arch << ": " << artifact->URL << " sha256 " << artifact->SHA256 << '\n';
    return 0;
}

}  // namespace quillet::release

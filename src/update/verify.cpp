#include "base/base64.h"
#include "base/utf8.h"
#include "update/ed25519.h"
#include "update/manifest.h"

namespace quillet::update {

Result<std::string> ParsePublic(std::string_view text) {
    const std::optional<std::string> key = decodeBase64(trimWhiteSpace(text));
    if (!key || key->size() != kEd25519KeySize) return fail("invalid update public key");
    return *key;
}

Status Verify(std::string_view publicKey, const Manifest& manifest) {
    if (publicKey.size() != kEd25519KeySize) return fail("invalid update public key");
    const std::optional<std::string> signature = decodeBase64(manifest.Signature);
    if (!signature || signature->size() != kEd25519SignatureSize) {
        return fail("invalid update signature");
    }
    if (!verifyEd25519(publicKey, *signature, manifest.payload())) {
        return fail("update manifest signature verification failed");
    }
    return {};
}

}  // namespace quillet::update

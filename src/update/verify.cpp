/*
 * Checks update manifests against Ed25519 keys. ParsePublic and ParsePublicKeys turn key text into
 * raw key bytes, Verify checks the single Signature over payload(), and VerifyKeySignatures checks
 * the signature_<id> lines over signedText(), finding each trusted key's line through KeyId.
 */
#include <algorithm>

#include "base/base64.h"
#include "base/utf8.h"
#include "update/digest.h"
#include "update/ed25519.h"
#include "update/manifest.h"

namespace quillet::update {

Result<std::string> ParsePublic(std::string_view text) {
    // Surrounding white space is trimmed first; anything not decoding to exactly kEd25519KeySize
    // bytes is refused.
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

std::string KeyId(std::string_view publicKey) {
    return Sha256Hex(publicKey).substr(0, 16);
}

Result<std::vector<std::string>> ParsePublicKeys(std::string_view text) {
    std::vector<std::string> keys;
    while (true) {
        const size_t comma = text.find(',');
        // substr with npos takes the rest, so the last piece is parsed too; an empty piece, as
        // after a trailing comma, cannot give a key of the right size, and the first bad piece
        // fails the whole list.
        Result<std::string> key = ParsePublic(text.substr(0, comma));
        if (!key) return std::unexpected(key.error());
        keys.push_back(std::move(*key));
        if (comma == std::string_view::npos) return keys;
        text.remove_prefix(comma + 1);
    }
}

Status VerifyKeySignatures(std::span<const std::string> trustedKeys, const Manifest& manifest) {
    if (manifest.KeySignatures.empty()) return fail("update manifest has no key signature");
    const std::string signedText = manifest.signedText();
    bool verifiedOne = false;
    for (const std::string& key : trustedKeys) {
        const auto signature = manifest.KeySignatures.find(KeyId(key));
        // Signatures by keys outside the trusted list are never decoded or checked.
        if (signature == manifest.KeySignatures.end()) continue;
        const std::optional<std::string> bytes = decodeBase64(signature->second);
        if (!bytes || bytes->size() != kEd25519SignatureSize) {
            return fail("invalid update signature");
        }
        // A trusted key's signature that fails means the text was changed after signing,
        // whatever another key says.
        if (!verifyEd25519(key, *bytes, signedText)) {
            return fail("update manifest signature verification failed");
        }
        verifiedOne = true;
    }
    if (verifiedOne) return {};
    std::string ids;
    // KeySignatures is a sorted map and not empty here, so the ids come out in order,
    // comma-separated.
    for (const auto& [id, signature] : manifest.KeySignatures)
        ids.append(ids.empty() ? "" : ", ").append(id);
    return fail("update manifest is signed only by unknown keys: " + ids);
}

}  // namespace quillet::update

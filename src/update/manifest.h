#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// The signed update manifest: what it says, the canonical text its signature covers, and
// the check of that signature.
namespace quillet::update {

// The package for one platform.
struct Artifact {
    std::string URL;
    std::string SHA256;  // 64 hexadecimal digits, in the manifest's letter case
    std::optional<uint64_t> Size = std::nullopt;  // in bytes, where the manifest signs it

    bool operator==(const Artifact&) const = default;
};

// One decoded manifest; every field is the value exactly as the manifest holds it.
struct Manifest {
    std::string Version;
    std::string PublishedAt;
    std::string WindowsAMD64URL;
    std::string WindowsAMD64SHA256;
    std::string WindowsARM64URL;
    std::string WindowsARM64SHA256;
    std::string LinuxAMD64URL;
    std::string LinuxAMD64SHA256;
    std::string LinuxARM64URL;
    std::string LinuxARM64SHA256;
    std::string Signature;  // unpadded standard base64 of 64 bytes

    // Fields that editors before key signatures ignore, covered by the key signatures only.
    std::string ExpiresAt;  // RFC 3339; empty where the manifest has none
    // Package sizes in bytes, by platform as the field names them ("linux_amd64").
    std::map<std::string, uint64_t, std::less<>> Sizes;
    // Every other field, as decoded: fields newer than this program are signed too.
    std::map<std::string, std::string, std::less<>> OtherFields;
    // `signature_<key id>` lines: key id (16 lower-case hex digits) to unpadded base64.
    std::map<std::string, std::string, std::less<>> KeySignatures;

    // The ten lines the signature covers, rebuilt from the fields (never taken from the
    // manifest text), joined by line feeds, SHA-256 values in lower case.
    std::string payload() const;

    // What a key signature covers: a first line naming the format, then one `key=value`
    // line for every field but the signatures, in byte order of the keys, each ending in
    // a line feed. Values hold no control character (Decode refuses them), so no two
    // manifests share this text.
    std::string signedText() const;

    // The package for `os` ("linux", "windows") and `arch` ("amd64", "arm64").
    Result<update::Artifact> Artifact(std::string_view os, std::string_view arch) const;

    bool operator==(const Manifest&) const = default;
};

// Reads manifest text; version, published_at and signature are required, and no value
// may hold a control character.
Result<Manifest> Decode(std::string_view text);

// The update verification key from its text form: 43 characters of unpadded base64.
Result<std::string> ParsePublic(std::string_view text);

// Checks the manifest's Ed25519 signature (RFC 8032, plain) under a 32-byte key.
Status Verify(std::string_view publicKey, const Manifest& manifest);

// A key's id: the first 8 bytes of the SHA-256 of its 32 bytes, in lower-case hex.
std::string KeyId(std::string_view publicKey);

// The trusted keys of the build setting: one or more keys in text form, separated by
// commas.
Result<std::vector<std::string>> ParsePublicKeys(std::string_view text);

// Checks the manifest's key signatures: at least one by a trusted key, and every one by a
// trusted key valid. A manifest signed only by other keys is refused naming their ids.
Status VerifyKeySignatures(std::span<const std::string> trustedKeys, const Manifest& manifest);

}  // namespace quillet::update

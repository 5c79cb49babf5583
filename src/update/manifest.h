#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

// The signed update manifest: what it says, the canonical text its signature covers, and
// the check of that signature.
namespace quillet::update {

// The package for one platform.
struct Artifact {
    std::string URL;
    std::string SHA256;  // 64 hexadecimal digits, in the manifest's letter case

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

    // The ten lines the signature covers, rebuilt from the fields (never taken from the
    // manifest text), joined by line feeds, SHA-256 values in lower case.
    std::string payload() const;

    // The package for `os` ("linux", "windows") and `arch` ("amd64", "arm64").
    Result<update::Artifact> Artifact(std::string_view os, std::string_view arch) const;

    bool operator==(const Manifest&) const = default;
};

// Reads manifest text; version, published_at and signature are required.
Result<Manifest> Decode(std::string_view text);

// The update verification key from its text form: 43 characters of unpadded base64.
Result<std::string> ParsePublic(std::string_view text);

// Checks the manifest's Ed25519 signature (RFC 8032, plain) under a 32-byte key.
Status Verify(std::string_view publicKey, const Manifest& manifest);

}  // namespace quillet::update

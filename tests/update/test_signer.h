/*
 * Gives update tests a signing key and manifests to sign it with: TestSigner fills in both kinds
 * of signature a manifest carries, sampleManifest and sampleNow give a manifest and a moment
 * inside its validity, and manifestText lays a manifest out as published text. That text puts the
 * ten fixed fields first, then the fields older editors ignore, then the signature line, then one
 * line per key signature, the same layout the release tool writes.
 */
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "base/base64.h"
#include "minitoml/minitoml.h"
#include "release/signing.h"
#include "update/manifest.h"

namespace quillet::update {

// gtest calls this to print an Artifact in a failed assertion.
inline void PrintTo(const Artifact& artifact, std::ostream* out) {
    *out << "{" << artifact.URL << ", " << artifact.SHA256 << "}";
}

}  // namespace quillet::update

namespace quillet::test {

using update::Manifest;

// A fresh Ed25519 key pair that signs manifests the way the release tooling does.
class TestSigner {
  public:
    // value() throws if key generation fails, so a broken key setup ends the test instead of
    // signing with no key.
    TestSigner() : keys_(release::generateKeyPair().value()) {}

    const std::string& publicKey() const { return keys_.publicKey; }
    // publicKey() gives the raw bytes that KeyId takes; publicKeyText() gives the same bytes in
    // base64.
    std::string publicKeyText() const { return encodeBase64(keys_.publicKey); }

    std::string signatureOf(std::string_view message) const {
        return encodeBase64(release::sign(keys_.privateKeyPem, message).value());
    }

    std::string keyId() const { return update::KeyId(keys_.publicKey); }

    // The manifest with its Signature field set over its payload, and this key's
    // signature over its signed text (replacing one by the same key).
    Manifest signed_(Manifest manifest) const {
        manifest.Signature = signatureOf(manifest.payload());
        // Assigning by key id replaces an earlier signature from this key, so signing a manifest
        // twice still leaves one entry for it.
        manifest.KeySignatures[keyId()] = signatureOf(manifest.signedText());
        return manifest;
    }

  private:
    release::KeyPair keys_;
};

// Each platform has its own URL and a 64-character digest of one repeated letter, and Signature
// stays empty until signed_ fills it.
inline Manifest sampleManifest() {
    return Manifest{
        .Version = "0.4.0",
        .PublishedAt = "2026-12-01T10:00:00Z",
        .WindowsAMD64URL = "https://example.org/q-0.4.0-windows-amd64.zip",
        .WindowsAMD64SHA256 = std::string(64, 'a'),
        .WindowsARM64URL = "https://example.org/q-0.4.0-windows-arm64.zip",
        .WindowsARM64SHA256 = std::string(64, 'b'),
        .LinuxAMD64URL = "https://example.org/q-0.4.0-linux-amd64.tar.gz",
        .LinuxAMD64SHA256 = std::string(64, 'c'),
        .LinuxARM64URL = "https://example.org/q-0.4.0-linux-arm64.tar.gz",
        .LinuxARM64SHA256 = std::string(64, 'd'),
        .Signature = "",
        .ExpiresAt = "2027-01-01T00:00:00Z",
        .Sizes = {},
        .OtherFields = {},
        .KeySignatures = {},
    };
}

// A time at which sampleManifest() is current.
inline std::chrono::system_clock::time_point sampleNow() {
    using namespace std::chrono;
    // Falls between the PublishedAt and ExpiresAt of sampleManifest.
    return sys_days(2026y / December / 15);
}

// The fields editors before key signatures ignore.
inline std::string newFields(const Manifest& m) {
    std::string text;
    // expires_at is written only when set; sizes follow as unquoted integers under
    // <platform>_size, then the other fields, quoted.
    if (!m.ExpiresAt.empty()) text += "expires_at = " + minitoml::Quote(m.ExpiresAt) + "\n";
    for (const auto& [platform, size] : m.Sizes)
        text += platform + "_size = " + std::to_string(size) + "\n";
    for (const auto& [key, value] : m.OtherFields)
        text += key + " = " + minitoml::Quote(value) + "\n";
    return text;
}

inline std::string keySignatures(const Manifest& m) {
    std::string text;
    // One signature_<id> line per key, in the map's order.
    for (const auto& [id, signature] : m.KeySignatures)
        text += "signature_" + id + " = " + minitoml::Quote(signature) + "\n";
    return text;
}

// The manifest as a server would publish it.
inline std::string manifestText(const Manifest& m) {
    auto line = [](std::string_view key, std::string_view value) {
        return std::string(key) + " = " + minitoml::Quote(value) + "\n";
    };
    return line("version", m.Version) + line("published_at", m.PublishedAt) +
           line("windows_amd64_url", m.WindowsAMD64URL) +
           line("windows_amd64_sha256", m.WindowsAMD64SHA256) +
           line("windows_arm64_url", m.WindowsARM64URL) +
           line("windows_arm64_sha256", m.WindowsARM64SHA256) +
           line("linux_amd64_url", m.LinuxAMD64URL) +
           line("linux_amd64_sha256", m.LinuxAMD64SHA256) +
           line("linux_arm64_url", m.LinuxARM64URL) +
           line("linux_arm64_sha256", m.LinuxARM64SHA256) + newFields(m) +
           line("signature", m.Signature) + keySignatures(m);
}

}  // namespace quillet::test

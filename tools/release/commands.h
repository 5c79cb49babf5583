#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The sub-commands of quillet-release. Each prints one line per result to `out`, one
// error line to `err`, and returns the exit code: 0 done, 1 failed.
namespace quillet::release {

// Writes a new private key to `keyFile` (mode 0600, never over an existing file) and
// prints the public key text for the QUILLET_UPDATE_PUBLIC_KEY build setting, then its
// key id.
int keygen(std::string_view keyFile, std::ostream& out, std::ostream& err);

struct SignOptions {
    // Private key files. The first also makes the `signature` line, the one editors from
    // before key signatures check; each makes a `signature_<key id>` line.
    std::vector<std::string> keyFiles;
    int expiresInDays = 30;
    // Platform ("linux/amd64") to package file: its size and SHA-256 are written in.
    std::vector<std::pair<std::string, std::string>> packages;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

// Signs the manifest and rewrites it, atomically: its expiry set, the given packages'
// sizes and SHA-256 values filled in, and its signature lines replaced.
int signManifest(std::string_view manifestPath, const SignOptions& options, std::ostream& out,
                 std::ostream& err);

// Checks the manifest as the editor does, trusting the comma-separated public keys, says
// which key ids signed it and which trusted ones it found, and prints the package for
// `os`/`arch`.
int verifyManifest(std::string_view manifestPath, std::string_view publicKeysText,
                   std::string_view os, std::string_view arch, std::ostream& out,
                   std::ostream& err);

}  // namespace quillet::release

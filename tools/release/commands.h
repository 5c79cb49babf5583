#pragma once

#include <ostream>
#include <string_view>

// The sub-commands of quillet-release. Each prints one line per result to `out`, one
// error line to `err`, and returns the exit code: 0 done, 1 failed.
namespace quillet::release {

// Writes a new private key to `keyFile` (mode 0600, never over an existing file) and
// prints the public key text for the QUILLET_UPDATE_PUBLIC_KEY build setting.
int keygen(std::string_view keyFile, std::ostream& out, std::ostream& err);

// Signs the manifest's payload with the key and rewrites the manifest, atomically, with
// its signature line replaced.
int signManifest(std::string_view manifestPath, std::string_view keyFile, std::ostream& out,
                 std::ostream& err);

// Checks the manifest's signature under a public key text and prints the package for
// `os`/`arch`.
int verifyManifest(std::string_view manifestPath, std::string_view publicKeyText,
                   std::string_view os, std::string_view arch, std::ostream& out,
                   std::ostream& err);

}  // namespace quillet::release

#pragma once

#include <chrono>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/error.h"
#include "update/freshness.h"
#include "update/manifest.h"
#include "update/network_options.h"

// The network side of updates: fetching and verifying the manifest, and downloading the
// package only if its SHA-256 value matches the signed one. Nothing here runs a package.
namespace quillet::update {

// At most this much of a manifest is read; the rest is ignored.
inline constexpr size_t kMaxManifestSize = 262144;
// A package may be this large, and no larger.
inline constexpr size_t kMaxPackageSize = 536870912;

struct Fetched {
    Manifest manifest;
    update::Artifact artifact;  // the package for the platform this program was built for
};

// Downloads the manifest and picks this platform's package, accepting the manifest only
// when one of the trusted keys signed it, it is fresh, and the package is at an https
// address.
Result<Fetched> Fetch(Deadline deadline, std::string_view url,
                      std::span<const std::string> trustedKeys, const Freshness& freshness,
                      const NetworkOptions& options = {});

// Downloads the package to a file beside `destination`, hashing it as it arrives and
// reading no more than its signed size (or the cap) and a byte, and gives the file the
// destination's name (mode 0644) only when its size and SHA-256 are the signed ones.
Status DownloadVerified(Deadline deadline, const update::Artifact& artifact,
                        std::string_view destination, const NetworkOptions& options = {});

// A file name for the save dialog, from the last element of the package address's path;
// "Quillet-update" when there is no usable one.
std::string SuggestedFilename(const update::Artifact& artifact);

}  // namespace quillet::update

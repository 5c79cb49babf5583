#pragma once

#include <string_view>

// The platform this program was built for, named as update manifests name platforms.
namespace quillet::update {

#if defined(_WIN32)
inline constexpr std::string_view kRunningOs = "windows";
#else
inline constexpr std::string_view kRunningOs = "linux";
#endif

#if defined(__aarch64__) || defined(_M_ARM64)
inline constexpr std::string_view kRunningArch = "arm64";
#else
inline constexpr std::string_view kRunningArch = "amd64";
#endif

}  // namespace quillet::update

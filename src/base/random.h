#pragma once

#include <span>

namespace quillet {

// Fills `bytes` from the system's secure random source; false when it failed.
bool secureRandomBytes(std::span<unsigned char> bytes);

}  // namespace quillet

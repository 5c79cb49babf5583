#include <sys/random.h>

#include "base/random.h"

namespace quillet {

bool secureRandomBytes(std::span<unsigned char> bytes) {
    // The kernel's source directly: starting a crypto library's generator for a few bytes
    // would cost milliseconds where start-up waits for them. Requests of up to 256 bytes
    // are never cut short once the pool is ready.
    return ::getrandom(bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

}  // namespace quillet

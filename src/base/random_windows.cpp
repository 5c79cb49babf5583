#include <windows.h>

// After windows.h, whose types it uses.
#include <bcrypt.h>

#include "base/random.h"

namespace quillet {

bool secureRandomBytes(std::span<unsigned char> bytes) {
    // The system's preferred generator needs no algorithm handle.
    return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace quillet

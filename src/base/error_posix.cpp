#include <cstring>

#include "base/error.h"

namespace quillet {

std::string systemReason(int errorNumber) {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    return ::strerror_r(errorNumber, buffer, sizeof buffer);
}

}  // namespace quillet

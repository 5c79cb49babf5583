// Every accepted time stamp has the strict RFC 3339 shape.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "base/rfc3339.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Rejected strings are not checked.
    if (!quillet::isRfc3339DateTime(text)) return 0;
    static const std::regex kShape(
        "[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]"
        "(\\.[0-9]+)?(Z|[+-]([01][0-9]|2[0-3]):[0-5][0-9])");
    if (!std::regex_match(text, kShape)) std::abort();
    return 0;
}

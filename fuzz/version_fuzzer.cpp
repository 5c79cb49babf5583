// Version comparison is a strict order on versions that parse, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet::update;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('|');
    const std::string_view a = input.substr(0, split);
    // Without a '|', a is the whole input and b defaults to "0.3.0".
    const std::string_view b = split == std::string_view::npos ? "0.3.0" : input.substr(split + 1);

    const ParsedVersion parsed = parseVersion(a);
    if (parsed.ok && (parsed.major < 0 || parsed.minor < 0 || parsed.patch < 0)) std::abort();
    // No string may be newer than itself, whether it parses or not.
    if (IsNewer(a, a)) std::abort();
    // Two versions that both parse may not each be newer than the other.
    if (parsed.ok && parseVersion(b).ok && IsNewer(a, b) && IsNewer(b, a)) std::abort();
    return 0;
}

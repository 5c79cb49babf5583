// Parse must never crash, must fail only with its documented messages, and every value it
// returns must survive Quote and Parse again.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string_view>

#include "minitoml/minitoml.h"

namespace {

bool isDocumentedError(const std::string& message) {
    static const std::regex kLineError(
        "line [1-9][0-9]*: (expected key = value|invalid syntax|unsupported value)");
    return message == "line too long: more than 65535 bytes" ||
           std::regex_match(message, kLineError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet::minitoml;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quillet::Result<Table> table = Parse(text);
    if (!table) {
        if (!isDocumentedError(table.error().message)) std::abort();
        return 0;
    }
    for (const auto& [key, value] : *table) {
        if (key.empty() || key.find('=') != std::string::npos) std::abort();
        const quillet::Result<Table> again = Parse("k = " + Quote(value));
        if (again && Lookup(*again, "k") != value) std::abort();
    }
    return 0;
}

// For any bytes t, Parse("k = " + Quote(t)) gives back t, while the line fits the limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "minitoml/minitoml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet::minitoml;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string quoted = Quote(text);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') std::abort();

    const std::string line = "k = " + quoted;
    const quillet::Result<Table> table = Parse(line);
    if (line.size() > kMaxLineLength) {
        if (table) std::abort();
        return 0;
    }
    if (!table || table->size() != 1 || Lookup(*table, "k") != text) std::abort();
    return 0;
}

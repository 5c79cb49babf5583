/*
 * Turns a byte offset into a row and column by counting line feeds before it and code points after
 * the last one.
 */
#include <algorithm>

#include "base/utf8.h"
#include "textops/byte_search.h"
#include "textops/textops.h"

namespace quillet::textops {

RowColumn RowColumnAtByte(std::string_view text, int64_t offset) {
    const int64_t clamped = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text.size()));
    const std::string_view prefix = text.substr(0, static_cast<size_t>(clamped));

    const size_t lastFeed = prefix.rfind('\n');
    const std::string_view line =
        lastFeed == std::string_view::npos ? prefix : prefix.substr(lastFeed + 1);
    // Example: text "ab\ncd" at offset 4 gives prefix "ab\nc", one line feed and line "c", so row
    // 1, column 1.
    return {static_cast<int64_t>(countByte(prefix, '\n')),
            static_cast<int64_t>(countCodePoints(line))};
}

}  // namespace quillet::textops

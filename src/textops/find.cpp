/*
 * Finds the next occurrence of a needle from a cursor and wraps to the text's start, with one
 * NeedleSearch serving both passes.
 */
#include "textops/byte_search.h"
#include "textops/textops.h"

namespace quillet::textops {

int64_t FindNext(std::string_view text, std::string_view needle, int64_t start) {
    if (needle.empty()) return -1;
    const auto size = static_cast<int64_t>(text.size());
    // A start equal to the size is kept, so the forward pass finds nothing and the wrapped pass
    // covers the whole text.
    if (start < 0 || start > size) start = 0;
    const auto from = static_cast<size_t>(start);

    const NeedleSearch search(needle);
    const size_t ahead = search.in(text, from);
    if (ahead != std::string_view::npos) return static_cast<int64_t>(ahead);
    if (from == 0) return -1;

    // Wrap around: only occurrences that end before the start count.
    const size_t behind = search.in(text.substr(0, from));
    return behind == std::string_view::npos ? -1 : static_cast<int64_t>(behind);
}

}  // namespace quillet::textops

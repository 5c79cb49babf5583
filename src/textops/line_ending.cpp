#include "textops/line_ending.h"

#include <algorithm>
#include <cstring>

namespace quillet::textops {

void FirstLineEnding::feed(std::string_view piece) {
    if (found_ || piece.empty()) return;
    if (pendingCr_) {
        found_ = piece.front() == '\n' ? LineEnding::CrLf : LineEnding::Cr;
        return;
    }
    // Two vectorised scans beat one loop testing both bytes, and only the first piece
    // that holds a line end is ever scanned.
    const auto* begin = piece.data();
    const auto* end = begin + piece.size();
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', piece.size()));
    const auto* cr = static_cast<const char*>(
        std::memchr(begin, '\r', static_cast<size_t>((lf != nullptr ? lf : end) - begin)));
    if (cr == nullptr) {
        if (lf != nullptr) found_ = LineEnding::Lf;
        return;
    }
    if (cr + 1 == end) {
        pendingCr_ = true;
        return;
    }
    found_ = cr[1] == '\n' ? LineEnding::CrLf : LineEnding::Cr;
}

std::optional<LineEnding> FirstLineEnding::result() const {
    if (!found_ && pendingCr_) return LineEnding::Cr;
    return found_;
}

}  // namespace quillet::textops

/*
 * Replaces one or all occurrences of a needle, either building each result string once at its
 * final size or streaming it out in pieces. ReplaceNext reuses FindNext, so it wraps the same way.
 * ReplaceAll first counts the matches, then copies text and replacements in one pass. Every path
 * searches with a NeedleSearch and resumes just after each match, which keeps the matches
 * non-overlapping.
 */
#include <cstring>

#include "textops/byte_search.h"
#include "textops/textops.h"

namespace quillet::textops {

namespace {

// A string of exactly `size` bytes filled by `fill`, without zeroing it first.
template <typename Fill>
std::string buildString(size_t size, Fill fill) {
    std::string out;
    // Return `size`, not the length handed to the callback: libstdc++ 12 may pass the
    // grown capacity there instead of the requested size.
    out.resize_and_overwrite(size, [&](char* data, size_t) {
        // fill must write exactly size bytes, because any byte it skips keeps whatever the buffer
        // held.
        fill(data);
        return size;
    });
    return out;
}

size_t countOccurrences(std::string_view text, const NeedleSearch& search, size_t needleSize) {
    size_t count = 0;
    // Resuming at at + needleSize skips past each match, so "aaaa" holds two occurrences of "aa",
    // not three.
    for (size_t at = search.in(text); at != std::string_view::npos;
         at = search.in(text, at + needleSize)) {
        ++count;
    }
    return count;
}

}  // namespace

ReplaceNextResult ReplaceNext(std::string_view text, std::string_view needle,
                              std::string_view replacement, int64_t start) {
    const int64_t found = FindNext(text, needle, start);
    // With no match, the text comes back unchanged and next is -1.
    if (found < 0) return {std::string(text), -1, false};

    const auto at = static_cast<size_t>(found);
    const std::string_view before = text.substr(0, at);
    const std::string_view after = text.substr(at + needle.size());
    std::string result =
        buildString(before.size() + replacement.size() + after.size(), [&](char* out) {
            std::memcpy(out, before.data(), before.size());
            std::memcpy(out + before.size(), replacement.data(), replacement.size());
            std::memcpy(out + before.size() + replacement.size(), after.data(), after.size());
        });
    // Example: "abcab", needle "ab", replacement "X", start 1: the match at 3 gives "abcX" and
    // next 4. A wrapped match puts next before start.
    return {std::move(result), found + static_cast<int64_t>(replacement.size()), true};
}

ReplaceAllResult ReplaceAll(std::string_view text, std::string_view needle,
                            std::string_view replacement) {
    // NeedleSearch needs a non-empty needle, so an empty one is answered here as no match.
    if (needle.empty()) return {std::string(text), 0};
    const NeedleSearch search(needle);
    const size_t count = countOccurrences(text, search, needle.size());
    if (count == 0) return {std::string(text), 0};

    // Counting first lets the result be allocated once at its exact size.
    const size_t size = text.size() - count * needle.size() + count * replacement.size();
    std::string result = buildString(size, [&](char* out) {
        size_t copied = 0;  // the text before this offset is in `out` already
        // This loop must find the same matches as countOccurrences, or it would write a different
        // number of bytes than size.
        for (size_t at = search.in(text); at != std::string_view::npos;
             at = search.in(text, copied)) {
            std::memcpy(out, text.data() + copied, at - copied);
            out += at - copied;
            std::memcpy(out, replacement.data(), replacement.size());
            out += replacement.size();
            copied = at + needle.size();
        }
        std::memcpy(out, text.data() + copied, text.size() - copied);
    });
    return {std::move(result), static_cast<int64_t>(count)};
}

int64_t CountOccurrences(std::string_view text, std::string_view needle) {
    if (needle.empty()) return 0;
    return static_cast<int64_t>(countOccurrences(text, NeedleSearch(needle), needle.size()));
}

int64_t ReplaceAllInto(std::string_view text, std::string_view needle, std::string_view replacement,
                       const std::function<void(std::string_view)>& emit) {
    auto emitPiece = [&emit](std::string_view piece) {
        if (!piece.empty()) emit(piece);
    };
    if (needle.empty()) {
        emitPiece(text);
        return 0;
    }
    const NeedleSearch search(needle);
    int64_t count = 0;
    size_t copied = 0;  // the text before this offset has been emitted
    for (size_t at = search.in(text); at != std::string_view::npos; at = search.in(text, copied)) {
        emitPiece(text.substr(copied, at - copied));
        emitPiece(replacement);
        copied = at + needle.size();
        ++count;
    }
    emitPiece(text.substr(copied));
    return count;
}

}  // namespace quillet::textops

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Find and replace on byte strings: exact, case-sensitive byte comparison. Offsets are
// byte offsets; -1 means no match. Nothing here fails or changes its input.
namespace quillet::textops {

// The first occurrence of `needle` at or after `start`, else the first one wholly before
// `start` (the search wraps), else -1. A start outside 0..size counts as 0; an empty
// needle never matches.
int64_t FindNext(std::string_view text, std::string_view needle, int64_t start);

struct ReplaceNextResult {
    std::string text;
    int64_t next;  // where the following search starts: just behind the replacement, or -1
    bool replaced;
};

// Replaces the occurrence FindNext finds, if any.
ReplaceNextResult ReplaceNext(std::string_view text, std::string_view needle,
                              std::string_view replacement, int64_t start);

struct ReplaceAllResult {
    std::string text;
    int64_t count;
};

// Replaces every non-overlapping occurrence, scanning left to right.
ReplaceAllResult ReplaceAll(std::string_view text, std::string_view needle,
                            std::string_view replacement);

// How many occurrences ReplaceAll replaces.
int64_t CountOccurrences(std::string_view text, std::string_view needle);

// ReplaceAll's result without building it: `emit` receives it in order, as unchanged runs
// of `text` and copies of `replacement` (empty pieces are skipped). Returns the count.
int64_t ReplaceAllInto(std::string_view text, std::string_view needle, std::string_view replacement,
                       const std::function<void(std::string_view)>& emit);

struct RowColumn {
    int64_t row;     // line feeds before the offset
    int64_t column;  // code points between the last of them and the offset
};

// The 0-based row and column of a byte offset, clamped to the text.
RowColumn RowColumnAtByte(std::string_view text, int64_t offset);

}  // namespace quillet::textops

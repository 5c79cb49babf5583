/*
 * Parses bare integers and looks up keys in a parsed table, where an absent key reads as empty
 * text.
 */
#include <charconv>

#include "minitoml/minitoml.h"

namespace quillet::minitoml {

std::optional<int64_t> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A lone sign, or no text at all, is refused. Only one sign is taken, so "+-1" fails the digit
    // test.
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }

    // Parse the magnitude unsigned so that -9223372036854775808 fits on its way in.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    constexpr uint64_t kMaxPositive = uint64_t{INT64_MAX};
    if (negative) {
        if (magnitude > kMaxPositive + 1) return std::nullopt;
        // For -9223372036854775808 the magnitude is 2^63. As unsigned, 0 - magnitude wraps to
        // 2^63, which converts to INT64_MIN.
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::string_view Lookup(const Table& table, std::string_view key) {
    const auto found = table.find(key);
    if (found == table.end()) return {};
    return found->second;
}

}  // namespace quillet::minitoml

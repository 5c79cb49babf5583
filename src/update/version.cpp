/*
 * Reads release versions such as "v1.2.3-beta" as (1, 2, 3) and compares them, falling back to
 * text inequality when either side does not read as a version.
 */
#include "update/version.h"

#include <array>
#include <optional>
#include <tuple>

#include "base/utf8.h"
#include "minitoml/minitoml.h"

namespace quillet::update {

ParsedVersion parseVersion(std::string_view text) {
    text = trimWhiteSpace(text);
    if (text.starts_with('v')) text.remove_prefix(1);
    text = text.substr(0, text.find('-'));

    std::array<int64_t, 3> numbers{};
    size_t count = 0;
    for (;;) {
        const size_t dot = text.find('.');
        // Every "-" went with the suffix, so a part is an optional "+" and digits.
        const std::optional<int64_t> number = minitoml::ParseInteger(text.substr(0, dot));
        if (!number || count == numbers.size()) return {};
        numbers[count++] = *number;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    // "1.2" reads with patch 0; a lone number fails.
    if (count < 2) return {};
    return {numbers[0], numbers[1], numbers[2], true};
}

bool IsNewer(std::string_view candidate, std::string_view current) {
    const ParsedVersion next = parseVersion(candidate);
    const ParsedVersion now = parseVersion(current);
    if (!next.ok || !now.ok) return candidate != current;
    // Compared as numbers, so 1.10 is newer than 1.9.
    return std::tie(next.major, next.minor, next.patch) > std::tie(now.major, now.minor, now.patch);
}

}  // namespace quillet::update

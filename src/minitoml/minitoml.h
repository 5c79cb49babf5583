#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

// A small line-oriented key = value format: comment lines, double-quoted strings with
// backslash escapes, bare true/false and decimal integers. It looks like TOML but is not:
// no tables, arrays, floats, dates, single quotes or trailing comments, and keys are
// taken literally.
namespace quillet::minitoml {

// Longest line Parse accepts, in bytes, not counting its line feed.
inline constexpr size_t kMaxLineLength = 65535;

// Key to value text. Quoted values are stored decoded, bare ones exactly as written.
using Table = std::map<std::string, std::string, std::less<>>;

// What a key given twice means: its last value, or a bad text (where two readers taking
// different lines must not be able to read two meanings).
enum class Repeats { lastWins, refused };

// Reads a whole text; the first bad line fails it, with no partial table.
Result<Table> Parse(std::string_view text, Repeats repeats = Repeats::lastWins);

// The double-quoted form of any bytes, which Parse reads back unchanged.
std::string Quote(std::string_view text);

// The value of `key`, or the empty text when the key is absent.
std::string_view Lookup(const Table& table, std::string_view key);

// A decimal integer as the format writes it bare: optional sign, ASCII digits (leading
// zeros allowed), within the signed 64-bit range.
std::optional<int64_t> ParseInteger(std::string_view text);

}  // namespace quillet::minitoml

/*
 * Parses the settings format line by line. Each line is cut at its line feed, trimmed, skipped
 * when blank or a comment, and split at its first equals sign. A quoted value is decoded by
 * unquote, which hands each backslash to decodeEscape and its digits to digitsAt. A bare value
 * must pass isBareValue and is kept exactly as written. The first bad line ends the parse with its
 * line number, so no partial table is returned.
 */
#include <optional>
#include <string>

#include "base/utf8.h"
#include "minitoml/minitoml.h"

namespace quillet::minitoml {

namespace {

// Also serves octal escapes; digitsAt rejects any digit at or above its base, so '8' and letters
// fail there.
std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// The number written by exactly `count` digits of base `base` at text[at], if they are there.
std::optional<uint32_t> digitsAt(std::string_view text, size_t at, size_t count, unsigned base) {
    // Fails when too few bytes are left, as for an unterminated "\x4 at the end of a line.
    if (text.size() - at < count) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<unsigned> digit = hexDigit(text[at + i]);
        if (!digit || *digit >= base) return std::nullopt;
        value = value * base + *digit;
    }
    return value;
}

bool isScalarValue(uint32_t codePoint) {
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

// No escape letter maps to NUL, so 0 means "not a simple escape" and decodeEscape goes on to the
// numeric forms.
char simpleEscape(char c) {
    switch (c) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case '\\':
            return '\\';
        case '"':
            return '"';
        default:
            return 0;
    }
}

// Decodes the escape whose backslash stands at value[at]; returns the bytes it consumed.
std::optional<size_t> decodeEscape(std::string_view value, size_t at, std::string& out) {
    if (at + 1 >= value.size()) return std::nullopt;
    const char kind = value[at + 1];
    if (const char simple = simpleEscape(kind)) {
        out.push_back(simple);
        return 2;
    }
    // Takes exactly three octal digits, counted from the kind character itself: \101 gives 0x41,
    // \777 (511) is above a byte and refused, and \1 followed by a non-digit fails.
    if (kind >= '0' && kind <= '7') {
        const std::optional<uint32_t> byte = digitsAt(value, at + 1, 3, 8);
        if (!byte || *byte > 0xFF) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
        return 4;
    }
    // Yields a raw byte that may not be valid UTF-8. Quote writes stray bytes this way, so they
    // read back unchanged.
    if (kind == 'x') {
        const std::optional<uint32_t> byte = digitsAt(value, at + 2, 2, 16);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
        return 4;
    }
    if (kind == 'u' || kind == 'U') {
        const size_t count = kind == 'u' ? 4 : 8;
        const std::optional<uint32_t> codePoint = digitsAt(value, at + 2, count, 16);
        if (!codePoint || !isScalarValue(*codePoint)) return std::nullopt;
        appendUtf8(out, *codePoint);
        return 2 + count;
    }
    return std::nullopt;
}

// Decodes a value that starts with a double quote; the closing quote must end it.
std::optional<std::string> unquote(std::string_view value) {
    std::string out;
    size_t at = 1;
    while (at < value.size()) {
        const char c = value[at];
        if (c == '"') {
            // The closing quote must be the last byte, so "a" b fails. Parse has already trimmed
            // any trailing spaces.
            if (at + 1 != value.size()) return std::nullopt;
            return out;
        }
        if (c == '\\') {
            const std::optional<size_t> consumed = decodeEscape(value, at, out);
            if (!consumed) return std::nullopt;
            at += *consumed;
        } else if (c == '\n') {
            return std::nullopt;
        } else {
            const Utf8Step step = decodeUtf8(value, at);
            if (step.valid) {
                out.append(value.substr(at, step.length));
            } else {
                // A stray byte written raw becomes U+FFFD; only a \x or octal escape carries a raw
                // byte through.
                appendUtf8(out, U'\uFFFD');
            }
            at += step.length;
        }
    }
    return std::nullopt;  // no closing quote
}

// Accepts exactly lowercase true or false, or an integer that ParseInteger accepts. Parse stores
// the text as written, so +007 stays "+007".
bool isBareValue(std::string_view value) {
    return value == "true" || value == "false" || ParseInteger(value).has_value();
}

Error lineError(size_t lineNumber, std::string_view what) {
    return Error{"line " + std::to_string(lineNumber) + ": " + std::string(what)};
}

}  // namespace

Result<Table> Parse(std::string_view text, Repeats repeats) {
    Table table;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);

        // The carriage return before a line feed counts towards the limit.
        if (line.size() > kMaxLineLength) {
            return fail("line too long: more than " + std::to_string(kMaxLineLength) + " bytes");
        }
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);

        line = trimWhiteSpace(line);
        // A comment must start the trimmed line. A trailing # comment after a value makes the
        // whole line fail.
        if (line.empty() || line.front() == '#') continue;

        // Because the line is trimmed, the key can be empty only when the equals sign comes first.
        // Keys can never hold '=', but quoted values can.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return std::unexpected(lineError(lineNumber, "expected key = value"));
        }
        const std::string_view key = trimWhiteSpace(line.substr(0, equals));
        const std::string_view value = trimWhiteSpace(line.substr(equals + 1));
        if (repeats == Repeats::refused && table.contains(key)) {
            return std::unexpected(lineError(lineNumber, "duplicate key " + std::string(key)));
        }

        // An empty value, as in "k =", is neither quoted nor bare, so it fails.
        if (value.starts_with('"')) {
            std::optional<std::string> decoded = unquote(value);
            if (!decoded) return std::unexpected(lineError(lineNumber, "invalid syntax"));
            table.insert_or_assign(std::string(key), std::move(*decoded));
        } else if (isBareValue(value)) {
            table.insert_or_assign(std::string(key), std::string(value));
        } else {
            return std::unexpected(lineError(lineNumber, "unsupported value"));
        }
    }
    return table;
}

}  // namespace quillet::minitoml

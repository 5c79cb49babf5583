/*
 * Writes any bytes as a double-quoted value that unquote decodes back to the same bytes. Valid
 * UTF-8 goes through appendCharacter, and stray bytes become \x escapes.
 */
#include "base/unicode.h"
#include "base/utf8.h"
#include "minitoml/minitoml.h"

namespace quillet::minitoml {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes lowercase, zero-padded hex, most significant digit first: 0x1f with 4 digits gives
// "001f".
void appendHex(std::string& out, uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(value >> shift) & 0xF]);
    }
}

char controlEscape(char32_t c) {
    switch (c) {
        case U'\a':
            return 'a';
        case U'\b':
            return 'b';
        case U'\f':
            return 'f';
        case U'\n':
            return 'n';
        case U'\r':
            return 'r';
        case U'\t':
            return 't';
        case U'\v':
            return 'v';
        default:
            return 0;
    }
}

void appendCharacter(std::string& out, std::string_view bytes, char32_t c) {
    // Tested first, because written raw these characters would end the value or start an escape.
    if (c == U'"' || c == U'\\') {
        out.push_back('\\');
        out.push_back(static_cast<char>(c));
    } else if (isPrintable(c)) {
        out.append(bytes);
    } else if (const char escape = controlEscape(c)) {
        out.push_back('\\');
        out.push_back(escape);
    } else if (c < 0x20 || c == 0x7F) {
        out.append("\\x");
        appendHex(out, c, 2);
    } else if (c < 0x10000) {
        out.append("\\u");
        appendHex(out, c, 4);
    } else {
        out.append("\\U");
        appendHex(out, c, 8);
    }
}

}  // namespace

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        if (step.valid) {
            appendCharacter(out, text.substr(at, step.length), step.codePoint);
        } else {
            // Written as \x because unquote would turn a raw stray byte into U+FFFD.
            out.append("\\x");
            appendHex(out, static_cast<unsigned char>(text[at]), 2);
        }
        at += step.length;
    }
    out.push_back('"');
    return out;
}

}  // namespace quillet::minitoml

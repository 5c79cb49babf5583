/*
 * Decodes and encodes UTF-8 one code point at a time, with counting and trimming built on
 * decodeUtf8. Each decode yields a step of code point, byte length and validity. Any malformed
 * sequence becomes a one-byte stray step carrying the lead byte, so every caller advances by at
 * least one byte.
 */
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace quillet {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

Utf8Step stray(unsigned char byte) {
    return {byte, 1, false};
}

}  // namespace

Utf8Step decodeUtf8(std::string_view text, size_t at) {
    // at must be below text.size(), because the lead byte is read unchecked.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};

    size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    // The lead ranges leave out C0 and C1, which could only start overlong two-byte forms. They
    // also leave out F5 to FF, which would pass U+10FFFF, and 80 to BF, which only continue a
    // sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return stray(lead);
    }

    if (text.size() - at < length) return stray(lead);
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        // On failure only the lead byte is consumed, so the next call starts again at the
        // following byte.
        if (!isContinuation(byte)) return stray(lead);
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // smallest refuses overlong forms that the lead ranges let through, such as E0 80 80 for
    // U+0000. F4 90 80 80 decodes to 0x110000 and is refused as too large.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return stray(lead);
    return {codePoint, length, true};
}

void appendUtf8(std::string& out, char32_t codePoint) {
    // Picks the shortest form by thresholds: U+00E9 is below 0x800 and becomes C3 A9.
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

size_t countCodePoints(std::string_view text) {
    size_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        // ASCII is by far the common case: take eight bytes at a time while it lasts.
        if (uint64_t word = 0; text.size() - at >= sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if ((word & 0x8080808080808080) == 0) {
                at += sizeof word;
                count += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
        } else {
            at += decodeUtf8(text, at).length;
        }
        ++count;
    }
    return count;
}

// Exactly the code points with Unicode's White_Space property, U+2000 to U+200A among them.
bool isWhiteSpace(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view trimWhiteSpace(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        const Utf8Step step = decodeUtf8(text, start);
        // A stray byte stops the trim, so malformed text is never cut.
        if (!step.valid || !isWhiteSpace(step.codePoint)) break;
        start += step.length;
    }
    text.remove_prefix(start);

    // A step ends the text only if it starts at a byte that is not a continuation byte
    // within the last four; any such byte is a step boundary of a walk from the front.
    while (!text.empty()) {
        // Steps back over up to three continuation bytes to where the last character could start:
        // for text ending E3 80 80 (U+3000), length reaches 3.
        size_t length = 1;
        while (length < 4 && length < text.size() &&
               (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80) {
            ++length;
        }
        const Utf8Step step = decodeUtf8(text, text.size() - length);
        // The decode from that point must be valid and use exactly those bytes; otherwise the tail
        // is not one whole character and trimming stops.
        if (!step.valid || step.length != length || !isWhiteSpace(step.codePoint)) break;
        text.remove_suffix(length);
    }
    return text;
}

}  // namespace quillet

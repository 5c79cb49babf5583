/*
 * Encodes bytes as base64 in the standard or URL-safe alphabet and decodes them back, with no
 * padding in either direction. Encoding packs each three bytes into a 24-bit group and emits four
 * 6-bit digits; a tail of one or two bytes gives two or three digits. Decoding maps each character
 * through a 256-entry table built once per alphabet, skips line breaks, and rejects any other
 * character, so text padded with '=' is refused.
 */
#include "base/base64.h"

#include <array>
#include <cstdint>

namespace quillet {

namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string_view letters(Base64Alphabet alphabet) {
    return alphabet == Base64Alphabet::Standard ? kStandard : kUrlSafe;
}

constexpr int8_t kInvalid = -1;

std::array<int8_t, 256> decodingTable(std::string_view alphabet) {
    std::array<int8_t, 256> table;
    table.fill(kInvalid);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

}  // namespace

std::string encodeBase64(std::string_view bytes, Base64Alphabet alphabet) {
    const std::string_view digits = letters(alphabet);
    std::string out;
    // (n*4+2)/3 is the unpadded length: 4 bytes give (16+2)/3 = 6 digits, four for the first three
    // bytes and two for the last.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const uint32_t group = (uint32_t{static_cast<unsigned char>(bytes[at])} << 16) |
                               (uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8) |
                               static_cast<unsigned char>(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(digits[(group >> shift) & 63]);
    }
    const size_t rest = bytes.size() - at;
    if (rest > 0) {
        // The missing bytes count as zero: one byte 0xFF gives group 0xFF0000, whose digits 63 and
        // 48 are "/w" in the standard alphabet.
        uint32_t group = uint32_t{static_cast<unsigned char>(bytes[at])} << 16;
        if (rest == 2) group |= uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8;
        out.push_back(digits[(group >> 18) & 63]);
        out.push_back(digits[(group >> 12) & 63]);
        if (rest == 2) out.push_back(digits[(group >> 6) & 63]);
    }
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text, Base64Alphabet alphabet) {
    static const std::array<int8_t, 256> kStandardTable = decodingTable(kStandard);
    static const std::array<int8_t, 256> kUrlSafeTable = decodingTable(kUrlSafe);
    const auto& table = alphabet == Base64Alphabet::Standard ? kStandardTable : kUrlSafeTable;

    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t group = 0;
    int filled = 0;  // characters in the current group of four
    for (char c : text) {
        if (c == '\n' || c == '\r') continue;
        const int8_t value = table[static_cast<unsigned char>(c)];
        if (value == kInvalid) return std::nullopt;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++filled == 4) {
            // The cast keeps only the low 8 bits, so the three shifts take the 24-bit group's
            // bytes from the top down.
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            filled = 0;
        }
    }
    // Leftover characters carry 6 bits each: two give 12 bits, whose top 8 are one byte (shift 4);
    // three give 18 bits, two bytes (shifts 10 and 2); one gives only 6, too few for a byte.
    switch (filled) {
        case 1:
            return std::nullopt;
        case 2:
            out.push_back(static_cast<char>(group >> 4));
            break;
        case 3:
            out.push_back(static_cast<char>(group >> 10));
            out.push_back(static_cast<char>(group >> 2));
            break;
        default:
            break;
    }
    return out;
}

}  // namespace quillet

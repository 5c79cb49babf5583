#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 without padding (RFC 4648), as keys, signatures and recovery headers use it.
namespace quillet {

enum class Base64Alphabet { Standard, UrlSafe };

std::string encodeBase64(std::string_view bytes,
                         Base64Alphabet alphabet = Base64Alphabet::Standard);

// Decodes unpadded base64. Line feeds and carriage returns anywhere are skipped; any other
// character outside the alphabet ("=" and spaces included) fails, and so does a last group
// of a single character. Bits of the last character that complete no byte are ignored.
std::optional<std::string> decodeBase64(std::string_view text,
                                        Base64Alphabet alphabet = Base64Alphabet::Standard);

}  // namespace quillet

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// Whether the text is exactly one strict RFC 3339 date-time, such as
// 2025-03-01T09:30:00Z or 2025-03-01T10:30:00.25+01:00: upper-case "T" and "Z", every
// field two digits (the year four), calendar ranges checked with leap years, no leap
// second, nothing before or after.
bool isRfc3339DateTime(std::string_view text);

// The instant such a text names, to the second (a fraction is dropped); nothing when the
// text is not one.
std::optional<std::chrono::sys_seconds> parseRfc3339DateTime(std::string_view text);

// The instant in UTC, such as 2025-03-01T09:30:00Z (years 0 to 9999).
std::string formatRfc3339DateTime(std::chrono::sys_seconds instant);

}  // namespace quillet

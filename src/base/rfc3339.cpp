/*
 * Parses and writes RFC 3339 date-times. The parser moves one cursor `at` through the text with
 * digits and expect, refusing at the first field that is out of place or out of range. It then
 * builds the instant with std::chrono calendar types and applies the offset. The formatter always
 * writes UTC.
 */
#include "base/rfc3339.h"

#include <cstdio>
#include <optional>

namespace quillet {

namespace {

// Reads exactly `count` ASCII digits at text[at], advancing `at`.
std::optional<int> digits(std::string_view text, size_t& at, size_t count) {
    // at never passes text.size() in this parser, so the subtraction cannot wrap, and a short text
    // fails here instead of being read past its end.
    if (text.size() - at < count) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        // At most four digits are read, so value stays below 10000.
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool expect(std::string_view text, size_t& at, char wanted) {
    if (at >= text.size() || text[at] != wanted) return false;
    ++at;
    return true;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool inRange(const std::optional<int>& value, int low, int high) {
    return value && *value >= low && *value <= high;
}

}  // namespace

std::optional<std::chrono::sys_seconds> parseRfc3339DateTime(std::string_view text) {
    size_t at = 0;
    const std::optional<int> year = digits(text, at, 4);
    if (!year || !expect(text, at, '-')) return std::nullopt;
    const std::optional<int> month = digits(text, at, 2);
    if (!inRange(month, 1, 12) || !expect(text, at, '-')) return std::nullopt;
    const std::optional<int> day = digits(text, at, 2);
    // The day's upper limit uses the year and month already read: 2023-02-29 fails because
    // daysInMonth gives 28.
    if (!inRange(day, 1, daysInMonth(*year, *month)) || !expect(text, at, 'T')) return std::nullopt;

    const std::optional<int> hour = digits(text, at, 2);
    if (!inRange(hour, 0, 23) || !expect(text, at, ':')) return std::nullopt;
    const std::optional<int> minute = digits(text, at, 2);
    if (!inRange(minute, 0, 59) || !expect(text, at, ':')) return std::nullopt;
    const std::optional<int> second = digits(text, at, 2);
    if (!inRange(second, 0, 59)) return std::nullopt;

    // A fraction of a second is read and dropped: whole seconds order what this reads.
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        // A '.' needs at least one digit after it, so "09:30:00.Z" is refused.
        if (at == fractionStart) return std::nullopt;
    }

    using namespace std::chrono;
    // Built as if the fields were UTC; the offset is taken off afterwards.
    const sys_seconds local =
        sys_days(year_month_day(std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                                std::chrono::day(unsigned(*day)))) +
        hours(*hour) + minutes(*minute) + seconds(*second);
    if (at < text.size() && text[at] == 'Z') {
        if (at + 1 != text.size()) return std::nullopt;
        return local;
    }
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    const bool east = text[at] == '+';
    ++at;
    const std::optional<int> offsetHours = digits(text, at, 2);
    if (!inRange(offsetHours, 0, 23) || !expect(text, at, ':')) return std::nullopt;
    const std::optional<int> offsetMinutes = digits(text, at, 2);
    if (!inRange(offsetMinutes, 0, 59) || at != text.size()) return std::nullopt;
    const minutes offset = hours(*offsetHours) + minutes(*offsetMinutes);
    // A '+' offset means the clock is ahead of UTC, so it is subtracted: 10:30:00+01:00 gives
    // 09:30:00 UTC.
    return east ? local - offset : local + offset;
}

std::string formatRfc3339DateTime(std::chrono::sys_seconds instant) {
    using namespace std::chrono;
    // floor rounds toward the past, so an instant before 1970 lands on its own day and the time of
    // day is never negative. One second before the epoch gives 1969-12-31T23:59:59Z.
    const sys_days day = floor<days>(instant);
    const year_month_day date(day);
    const hh_mm_ss time(instant - day);
    // The text is 20 characters; snprintf truncates rather than overflows should a year need more
    // digits.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

bool isRfc3339DateTime(std::string_view text) {
    return parseRfc3339DateTime(text).has_value();
}

}  // namespace quillet

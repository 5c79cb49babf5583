#include "base/rfc3339.h"

#include <optional>

namespace quillet {

namespace {

// Reads exactly `count` ASCII digits at text[at], advancing `at`.
std::optional<int> digits(std::string_view text, size_t& at, size_t count) {
    if (text.size() - at < count) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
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
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool inRange(const std::optional<int>& value, int low, int high) {
    return value && *value >= low && *value <= high;
}

}  // namespace

bool isRfc3339DateTime(std::string_view text) {
    size_t at = 0;
    const std::optional<int> year = digits(text, at, 4);
    if (!year || !expect(text, at, '-')) return false;
    const std::optional<int> month = digits(text, at, 2);
    if (!inRange(month, 1, 12) || !expect(text, at, '-')) return false;
    const std::optional<int> day = digits(text, at, 2);
    if (!inRange(day, 1, daysInMonth(*year, *month)) || !expect(text, at, 'T')) return false;

    const std::optional<int> hour = digits(text, at, 2);
    if (!inRange(hour, 0, 23) || !expect(text, at, ':')) return false;
    const std::optional<int> minute = digits(text, at, 2);
    if (!inRange(minute, 0, 59) || !expect(text, at, ':')) return false;
    const std::optional<int> second = digits(text, at, 2);
    if (!inRange(second, 0, 59)) return false;

    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == fractionStart) return false;
    }

    if (at < text.size() && text[at] == 'Z') return at + 1 == text.size();
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
    ++at;
    const std::optional<int> offsetHours = digits(text, at, 2);
    if (!inRange(offsetHours, 0, 23) || !expect(text, at, ':')) return false;
    const std::optional<int> offsetMinutes = digits(text, at, 2);
    return inRange(offsetMinutes, 0, 59) && at == text.size();
}

}  // namespace quillet

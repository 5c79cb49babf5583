/*
 * Checks the strict date-time reader and writer from base/rfc3339.h. isRfc3339DateTime accepts
 * only the exact layout: four-digit year, 'T' and 'Z' in upper case, an optional dot fraction, and
 * a mandatory zone. parseRfc3339DateTime turns text into whole UTC seconds. formatRfc3339DateTime
 * writes such seconds back so that the text round-trips.
 */
#include "base/rfc3339.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// The year may be 0000, the fraction may run to nine digits, and zone offsets may go up to +23:59
// in either direction.
TEST(Rfc3339, AcceptsStrictDateTimes) {
    for (std::string_view text : {"2025-03-01T09:30:00Z", "2025-03-01T10:30:00.25+01:00",
                                  "2024-02-29T23:59:59.000000001-12:30", "2000-02-29T00:00:00Z",
                                  "0000-01-01T00:00:00Z", "2025-12-31T23:59:59+23:59"}) {
        EXPECT_TRUE(isRfc3339DateTime(text)) << text;
    }
}

// 1900 is refused because a year divisible by 100 is a leap year only when it is also divisible by
// 400, which 2000 is. Seconds stop at 59, so no leap second is accepted. The text must match in
// full, with no surrounding spaces, no sign before the year and no trailing characters.
TEST(Rfc3339, RefusesEverythingElse) {
    for (std::string_view text : {"",
                                  "2025-02-30T00:00:00Z",  // no such day
                                  "2023-02-29T00:00:00Z",  // not a leap year
                                  "1900-02-29T00:00:00Z",  // nor is a century
                                  "2025-03-01 09:30:00Z",  // space instead of T
                                  "2025-03-01t09:30:00z",  // lower case
                                  "2025-03-01T09:30:00",   // no zone
                                  "2025-03-01T09:30:60Z",  // leap second
                                  "2025-13-01T09:30:00Z",
                                  "2025-00-01T09:30:00Z",
                                  "2025-03-00T09:30:00Z",
                                  "2025-03-01T24:00:00Z",
                                  "2025-03-01T09:60:00Z",
                                  "2025-3-01T09:30:00Z",
                                  "2025-03-01T9:30:00Z",     // one-digit hour
                                  "2025-03-01T09:30:00,5Z",  // comma before the fraction
                                  "2025-03-01T09:30:00.Z",   // empty fraction
                                  "2025-03-01T09:30:00+24:00",
                                  "2025-03-01T09:30:00+01:60",
                                  "2025-03-01T09:30:00+0100",
                                  "2025-03-01T09:30:00Z ",
                                  " 2025-03-01T09:30:00Z",
                                  "2025-03-01T09:30:00ZZ",
                                  "+2025-03-01T09:30:00Z",
                                  "2025-03-01"}) {
        EXPECT_FALSE(isRfc3339DateTime(text)) << text;
    }
}

TEST(Rfc3339, NamesTheSameInstantWhateverTheZone) {
    using namespace std::chrono;
    // 2025-03-01 at 12:00 UTC, the instant that most rows below should reduce to.
    const sys_seconds noonUtc = sys_days(2025y / March / 1) + 12h;
    const struct {
        std::string_view text;
        sys_seconds instant;
    } cases[] = {
        {"2025-03-01T12:00:00Z", noonUtc},
        {"2025-03-01T13:30:00+01:30", noonUtc},
        {"2025-03-01T00:00:00-12:00", noonUtc},
        {"2025-03-01T12:00:00.999Z", noonUtc},  // the fraction dropped
        {"2025-02-28T23:59:59-12:01", noonUtc - 1s + 1min},
        {"2024-02-29T00:00:00Z", sys_days(2024y / February / 29)},
        {"1970-01-01T00:00:00Z", sys_seconds{}},
    };
    for (const auto& [text, instant] : cases) {
        // Worked example: 13:30 at +01:30 has the offset subtracted, giving 12:00 UTC. 23:59:59 at
        // -12:01 has 12:01 added, giving 2025-03-01 12:00:59, which is noon - 1s + 1min.
        EXPECT_EQ(parseRfc3339DateTime(text), std::optional(instant)) << text;
    }
    // A calendar-invalid day yields nullopt rather than rolling over into March.
    EXPECT_EQ(parseRfc3339DateTime("2025-02-30T00:00:00Z"), std::nullopt);

    for (std::string_view text : {"2025-03-01T12:00:00Z", "0001-01-01T00:00:00Z",
                                  "2024-02-29T23:59:59Z", "1969-12-31T23:59:59Z"}) {
        // Each text is already in the writer's form: a Z zone and no fraction. The list includes
        // year 0001 and a second before the epoch, so negative times also round-trip.
        EXPECT_EQ(formatRfc3339DateTime(parseRfc3339DateTime(text).value()), text);
    }
}

}  // namespace
}  // namespace quillet

#include "base/rfc3339.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(Rfc3339, AcceptsStrictDateTimes) {
    for (std::string_view text : {"2025-03-01T09:30:00Z", "2025-03-01T10:30:00.25+01:00",
                                  "2024-02-29T23:59:59.000000001-12:30", "2000-02-29T00:00:00Z",
                                  "0000-01-01T00:00:00Z", "2025-12-31T23:59:59+23:59"}) {
        EXPECT_TRUE(isRfc3339DateTime(text)) << text;
    }
}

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

}  // namespace
}  // namespace quillet

/*
 * Pins down how versions are read and compared: IsNewer against a current 0.3.0 and against an
 * unreadable current version, and which texts parseVersion accepts.
 */
#include "update/version.h"

#include <gtest/gtest.h>

namespace quillet::update {
namespace {

TEST(IsNewer, FollowsTheVersionTable) {
    const std::pair<std::string_view, bool> cases[] = {
        {"0.3.1", true},
        {"v0.4.0", true},
        {"0.10.0", true},
        {"1.0", true},
        {"0.3.0", false},
        {"0.3", false},
        {"0.3.0-rc2", false},
        {"0.3.00", false},
        {"0.2.9", false},
        {" 0.3.0\t\n", false},
        {"+0.+3.+1", true},
        {"V0.4.0", true},
        {"0.3.0.0", true},
        {"1", true},
        {"0.3.x", true},
        {"vv0.4.0", true},
        {"0.3.-1", true},  // dropping the suffix leaves an empty part; the texts differ
        {"9223372036854775807.0", true},
        {"9223372036854775808.0", true},
    };
    for (const auto& [candidate, newer] : cases) {
        EXPECT_EQ(IsNewer(candidate, "0.3.0"), newer) << "candidate " << candidate;
    }
}

TEST(IsNewer, AnUnreadableCurrentVersionComparesTexts) {
    EXPECT_TRUE(IsNewer("0.1.0", "dev"));
    EXPECT_FALSE(IsNewer("dev", "dev"));
    EXPECT_TRUE(IsNewer(" dev", "dev"));  // texts are compared before trimming
}

TEST(ParseVersion, ReadsTwoOrThreeNumbers) {
    const ParsedVersion full = parseVersion("v1.2.3-beta.1");
    EXPECT_TRUE(full.ok);
    EXPECT_EQ(full.major, 1);
    EXPECT_EQ(full.minor, 2);
    EXPECT_EQ(full.patch, 3);

    // Leading zeros are read as decimal, and a two-number version gets patch 0.
    const ParsedVersion shortForm = parseVersion("007.08");
    EXPECT_TRUE(shortForm.ok);
    EXPECT_EQ(shortForm.minor, 8);
    EXPECT_EQ(shortForm.patch, 0);

    // Rejected: fewer than two or more than three numbers, empty or spaced parts, stray
    // characters, an uppercase V and a number past the largest int64.
    for (std::string_view bad : {"", "1", "1..2", "1.2.3.4", "1.2.", ".1.2", "1. 2", "1.2_0",
                                 "1.++2", "V1.2", "1.2.9223372036854775808"}) {
        EXPECT_FALSE(parseVersion(bad).ok) << bad;
    }
}

}  // namespace
}  // namespace quillet::update

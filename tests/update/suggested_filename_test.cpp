/*
 * Checks SuggestedFilename on a table of URLs. The name is the last non-empty segment of the path
 * after percent-decoding, and the query and fragment are ignored. The fallback Quillet-update is
 * used whenever no segment is left, the segment is a dot step, or it holds a control character.
 */
#include <gtest/gtest.h>

#include "update/fetch.h"

namespace quillet::update {
namespace {

TEST(SuggestedFilename, TakesTheLastElementOfTheDecodedPath) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://example.org/releases/pkg-0.4.0-linux-amd64.tar.gz?token=1#x",
         "pkg-0.4.0-linux-amd64.tar.gz"},
        {"https://example.org/releases/", "releases"},
        {"https://example.org/releases//", "releases"},
        {"https://example.org/a/my%20update.zip", "my update.zip"},
        {"https://example.org/a/b%2Fc.zip", "c.zip"},
        {"https://example.org", "Quillet-update"},
        {"https://example.org/", "Quillet-update"},
        {"https://example.org///", "Quillet-update"},
        {"https://example.org/a/.", "Quillet-update"},
        {"https://example.org/a/%2E%2E", "Quillet-update"},     // ".." names a folder step
        {"https://example.org/a/x%0Ay.zip", "Quillet-update"},  // control character
        {"https://example.org/a/x%7Fy.zip", "Quillet-update"},
        {"https://example.org/a/x%C2%85y.zip", "Quillet-update"},
        {"not a url", "Quillet-update"},
        {"", "Quillet-update"},
    };
    for (const auto& [url, expected] : cases) {
        // The second field is always empty, so only the URL decides the name; the URL is printed
        // to identify a failing row.
        EXPECT_EQ(SuggestedFilename({std::string(url), ""}), expected) << url;
    }
}

}  // namespace
}  // namespace quillet::update

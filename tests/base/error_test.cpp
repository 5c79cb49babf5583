/*
 * Checks that osError joins the operation, one or two paths and the platform's text for the error
 * code, and keeps the code.
 */
#include "base/error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(OsError, NamesOperationPathAndReasonInThePlatformsWords) {
    const Error one = osError("open", "/x/y", ENOENT);
    EXPECT_EQ(one.message, "open /x/y: No such file or directory");
    EXPECT_EQ(one.osCode, ENOENT);

    // Two paths are separated by a single space.
    const Error two = osError("rename", "/a/t", "/a/d", EISDIR);
    EXPECT_EQ(two.message, "rename /a/t /a/d: Is a directory");
    EXPECT_EQ(two.osCode, EISDIR);
}

}  // namespace
}  // namespace quillet

// The settings file on Windows lives in the roaming application data.
#include <gtest/gtest.h>

#include "config/config.h"
#include "support/scoped_env.h"

namespace quillet::config {
namespace {

using test::ScopedEnv;

TEST(Path, ComesFromAppData) {
    {
        const ScopedEnv appData("APPDATA", R"(C:\Users\u\AppData\Roaming)");
        EXPECT_EQ(Path().value(), R"(C:\Users\u\AppData\Roaming\Quillet\config.toml)");
    }
    {
        const ScopedEnv appData("APPDATA", R"(Roaming)");
        EXPECT_FALSE(Path());
    }
    {
        const ScopedEnv appData("APPDATA", nullptr);
        EXPECT_EQ(Path().error().message, "%APPDATA% is not defined");
    }
}

}  // namespace
}  // namespace quillet::config

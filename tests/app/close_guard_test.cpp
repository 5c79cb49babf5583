// Closing the window through the window system asks before unsaved tabs are discarded.
#include "app/tab_strip.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

using CloseGuard = EditorTest;

TEST_F(CloseGuard, WithoutUnsavedTabsTheWindowClosesAtOnce) {
    const std::string recovery = app::recoveryFilePath(*state, activeTab());
    writeAll(recovery, "left from before");
    state->window->close();
    settle();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(state->window->isVisible());
    EXPECT_TRUE(std::filesystem::exists(recovery));
}

TEST_F(CloseGuard, AsksWithTheCountAndDiscardsEveryRecoveryFileOnYes) {
    type("one");
    app::newDocument(*state);
    app::newDocument(*state);
    type("two");
    std::vector<std::string> recoveries;
    for (const app::TabHandle& tab : state->docs) {
        recoveries.push_back(app::recoveryFilePath(*state, *tab));
        writeAll(recoveries.back(), "snapshot");
    }

    state->window->close();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Unsaved tabs");
    EXPECT_EQ(dialogs->front().message,
              "2 tab(s) contain unsaved changes. Close Quillet and discard them?");
    dialogs->answer(false);
    EXPECT_TRUE(state->window->isVisible());
    EXPECT_TRUE(std::filesystem::exists(recoveries[0]));

    state->window->close();
    dialogs->answer(true);
    settle();
    EXPECT_FALSE(state->window->isVisible());
    for (const std::string& recovery : recoveries)
        EXPECT_FALSE(std::filesystem::exists(recovery));
}

}  // namespace
}  // namespace quillet::test

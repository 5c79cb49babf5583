// Closing the window through the window system asks before unsaved tabs are discarded.
#include "app/commands/tabs.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

using CloseGuard = EditorTest;

// A recovery file left on disk is kept when the close needs no question, since no tab with unsaved
// changes is discarded.
TEST_F(CloseGuard, WithoutUnsavedTabsTheWindowClosesAtOnce) {
    const std::string recovery = session->recovery().filePath(activeTab());
    writeAll(recovery, "left from before");
    session->window().close();
    settle();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(session->window().isVisible());
    EXPECT_TRUE(std::filesystem::exists(recovery));
}

// Of the three tabs, only the two with typed text are counted, so the message says 2. Every tab,
// including the untouched middle one, gets a recovery file.
TEST_F(CloseGuard, AsksWithTheCountAndDiscardsEveryRecoveryFileOnYes) {
    type("one");
    app::newDocument(session->workspace());
    app::newDocument(session->workspace());
    type("two");
    std::vector<std::string> recoveries;
    for (const app::Document* tab : session->workspace().documents()) {
        recoveries.push_back(session->recovery().filePath(*tab));
        writeAll(recoveries.back(), "snapshot");
    }

    session->window().close();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().safe, app::SafeAnswer::No);
    EXPECT_EQ(dialogs->front().title, "Unsaved tabs");
    EXPECT_EQ(dialogs->front().message,
              "2 tab(s) contain unsaved changes. Close Quillet and discard them?");
    // No keeps the window open and the recovery files on disk. The second close therefore has to
    // ask again.
    dialogs->answer(false);
    EXPECT_TRUE(session->window().isVisible());
    EXPECT_TRUE(std::filesystem::exists(recoveries[0]));

    session->window().close();
    dialogs->answer(true);
    settle();
    EXPECT_FALSE(session->window().isVisible());
    // Yes removes the recovery file of every tab, the untouched one included.
    for (const std::string& recovery : recoveries)
        EXPECT_FALSE(std::filesystem::exists(recovery));
}

}  // namespace
}  // namespace quillet::test

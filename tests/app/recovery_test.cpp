// Crash recovery: snapshots, the autosave protocol and restoring recovered tabs.
#include "app/recovery.h"

#include "app/files.h"
#include "app/tab_strip.h"
#include "base/base64.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

class Recovery : public EditorTest {
  protected:
    // One autosave tick, driven by the test: the UI job, then the writer.
    void tick() { writer.write(app::takeSnapshots(*state)); }
    std::string recoveryFile(const app::documentTab& tab) {
        return app::recoveryFilePath(*state, tab);
    }
    std::string recoveryFolder() { return folder.file("Quillet/recovery"); }

    app::SnapshotWriter writer{folder.file("Quillet/recovery")};
};

TEST_F(Recovery, AnEditedTabGetsAFileThatSavingRemoves) {
    tick();
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));  // never edited

    type("hello");
    tick();
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nhello");
    EXPECT_EQ(permissionBits(recoveryFile(activeTab())), 0600u);

    const std::string path = folder.file("caf\xC3\xA9/notes.txt");
    std::filesystem::create_directories(folder.file("caf\xC3\xA9"));
    writeAll(path, "text");
    app::openPath(*state, path);
    settle();
    type("more ");
    tick();
    const std::string content = readAll(recoveryFile(activeTab()));
    EXPECT_EQ(content, "path=" + encodeBase64(path) + "\nmore text");

    app::save(*state);
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));
    tick();
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));
}

TEST_F(Recovery, BlankTextIsNotWrittenAndTheLastSnapshotStays) {
    type("   ");
    tick();
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));
    type("x");
    tick();
    activeTab().editor->selectAllText();
    QTest::keyClick(activeTab().editor, Qt::Key_Delete);
    settle();
    tick();
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\n   x");
}

TEST_F(Recovery, AnUnchangedSnapshotIsNotRewrittenUnlessItsFileIsGone) {
    type("keep");
    tick();
    const std::string file = recoveryFile(activeTab());
    writeAll(file, "marker");  // a rewrite would replace this
    tick();
    EXPECT_EQ(readAll(file), "marker");
    std::filesystem::remove(file);
    tick();
    EXPECT_EQ(readAll(file), "path=\nkeep");
}

TEST_F(Recovery, AStaleOrClearedSnapshotIsNotWritten) {
    type("first");
    const std::vector<app::TabHandle> tabs = app::takeSnapshots(*state);
    // Saved between the UI job and the write: the cleared version is seen and skipped.
    app::clearRecovery(*state, activeTab());
    writer.write(tabs);
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));

    // Cleared and edited again: the version, not the flag, tells.
    type("second");
    tick();
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nfirstsecond");
}

TEST_F(Recovery, ClosingOneOfTwoTabsRemovesOnlyItsFile) {
    type("one");
    app::newDocument(*state);
    type("two");
    tick();
    const std::string first = recoveryFile(*state->docs[0]);
    const std::string second = recoveryFile(*state->docs[1]);
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    app::closeTab(*state, 0);
    dialogs->answer(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(Recovery, TheAutosaveTaskWritesWithinItsPeriodAndStopsCleanly) {
    app::startAutosave(*state, std::chrono::milliseconds(50));
    type("background");
    const std::string file = recoveryFile(activeTab());
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); }));
    EXPECT_EQ(readAll(file), "path=\nbackground");
    type(" more");
    ASSERT_TRUE(waitFor([&] { return readAll(file) == "path=\nbackground more"; }));
    app::stopTasks(*state);  // must not hang even though the UI thread is not running a loop
}

class Restore : public EditorTest {
  protected:
    void SetUp() override {}  // the recovery files are laid before the editor starts
    void lay(const std::string& name, std::string_view content) {
        std::filesystem::create_directories(folder.file("Quillet/recovery"));
        writeAll(folder.file("Quillet/recovery/" + name), content);
    }
    // Start-up offers the recovery files itself.
    void startAndRestore() { start(config::Default()); }
};

TEST_F(Restore, NothingToOfferShowsNothing) {
    std::filesystem::create_directories(folder.file("Quillet/recovery/dir.recovery"));
    lay("notes.txt", "not a recovery file");
    startAndRestore();
    EXPECT_TRUE(dialogs->empty());
}

TEST_F(Restore, YesReopensEachFileAsADirtyTab) {
    const std::string path = folder.file("doc.txt");
    lay("aaaa.recovery", "path=\nhello");
    lay("bbbb.recovery", "path=" + encodeBase64(path) + "\n" + std::string("line\r\n\0end\0", 11));
    lay("cccc.recovery", "no line feed here");
    lay("dddd.recovery", "path=@@not base64@@\nsafe");
    lay(".recovery", encodeBase64("/raw/header") + "\nraw");
    startAndRestore();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Recover unsaved tabs?");
    EXPECT_EQ(dialogs->front().message,
              "Quillet found 5 unsaved recovery tab(s) from a previous session. Recover them?");
    dialogs->answer(true);
    settle();

    ASSERT_EQ(state->docs.size(),
              4u);  // the empty first tab went; the file without a line feed stays
    EXPECT_EQ(state->docs[0]->path, "/raw/header");
    EXPECT_EQ(state->docs[0]->id, "");
    EXPECT_EQ(state->docs[1]->id, "aaaa");
    EXPECT_EQ(text(*state->docs[1]), "hello");
    EXPECT_TRUE(state->docs[1]->path.empty());
    EXPECT_EQ(state->docs[2]->path, path);
    EXPECT_EQ(text(*state->docs[2]), std::string("line\r\n\0end\0", 11));
    EXPECT_TRUE(state->docs[3]->path.empty());  // the broken header gives an untitled tab
    EXPECT_EQ(text(*state->docs[3]), "safe");
    for (const app::TabHandle& tab : state->docs) {
        EXPECT_TRUE(tab->dirty);
        EXPECT_TRUE(tab->recoveryNeeded);
    }
    EXPECT_EQ(state->active, 3);
    EXPECT_EQ(tabLabels().at(1), "Untitled *");
    EXPECT_TRUE(std::filesystem::exists(folder.file("Quillet/recovery/cccc.recovery")));

    // The restored tab keeps writing its own file.
    app::SnapshotWriter writer(folder.file("Quillet/recovery"));
    writer.write(app::takeSnapshots(*state));
    EXPECT_EQ(readAll(folder.file("Quillet/recovery/aaaa.recovery")), "path=\nhello");
}

TEST_F(Restore, NoDeletesTheFilesAndTheNextStartAsksNothing) {
    lay("aaaa.recovery", "path=\none");
    lay("bbbb.recovery", "path=\ntwo");
    startAndRestore();
    EXPECT_TRUE(dialogs->front().message.contains(" 2 "));
    dialogs->answer(false);
    EXPECT_EQ(state->docs.size(), 1u);
    state.reset();
    startAndRestore();
    EXPECT_TRUE(dialogs->empty());
}

}  // namespace
}  // namespace quillet::test

// Crash recovery: snapshots, the autosave protocol and restoring recovered tabs.
#include "app/recovery/recovery.h"

#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <atomic>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/commands/files.h"
#include "app/commands/tabs.h"
#include "app/recovery/autosave.h"
#include "app/recovery/ownership.h"
#include "app/recovery/recovery_files.h"
#include "app/recovery/snapshot_writer.h"
#include "base/base64.h"
#include "base/fs_path.h"
#include "base/lock_file.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

class Recovery : public EditorTest {
  protected:
    // One autosave tick, driven by the test: the UI job, then the writer.
    void tick() {
        session->recovery().noteOutcomes(writer.write(session->recovery().takeSnapshots()));
    }

    std::string recoveryFile(const app::Document& tab) { return session->recovery().filePath(tab); }
    std::string recoveryFolder() { return folder.file("Quillet/recovery"); }

    // The disk refuses every snapshot of the open tabs. On POSIX the folder becomes a file,
    // as good as full; on Windows, where the editor's running mark keeps the folder from
    // going, a folder stands in each tab's recovery file's place.
    void refuseSnapshots() {
#ifdef _WIN32
        for (const app::Document* tab : session->workspace().documents())
            std::filesystem::create_directory(recoveryFile(*tab));
#else
        std::filesystem::remove_all(recoveryFolder());
        writeAll(recoveryFolder(), "");
#endif
    }
    void allowSnapshots() {
#ifdef _WIN32
        for (const app::Document* tab : session->workspace().documents())
            std::filesystem::remove(recoveryFile(*tab));
#else
        std::filesystem::remove(recoveryFolder());
#endif
    }

    app::SnapshotWriter writer{folder.file("Quillet/recovery")};
};

TEST_F(Recovery, AnEditedTabGetsAFileThatSavingRemoves) {
    tick();
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));  // never edited

    type("hello");
    tick();
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nhello");
#ifndef _WIN32
    EXPECT_EQ(permissionBits(recoveryFile(activeTab())), 0600u);
#endif

    const std::string path = folder.file("caf\xC3\xA9/notes.txt");
    std::filesystem::create_directories(fsPath(folder.file("caf\xC3\xA9")));
    writeAll(path, "text");
    session->files().openPath(path);
    settle();
    type("more ");
    tick();
    const std::string content = readAll(recoveryFile(activeTab()));
    EXPECT_EQ(content, "path=" + encodeBase64(path) + "\nmore text");

    session->files().save();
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
    activeTab().editor().selectAllText();
    QTest::keyClick(&activeTab().editor(), Qt::Key_Delete);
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

// The autosave task holds entries, never documents: a tab closed while a tick holds its
// entry goes on the UI thread, and what the task lets go of afterwards is no Qt object.
TEST_F(Recovery, ATabClosedWhileATickHoldsItsEntryGoesOnTheUiThread) {
    type("unsaved");
    app::Document& closing = activeTab();
    const std::string file = recoveryFile(closing);
    QThread* documentGoneOn = nullptr;
    QThread* editorGoneOn = nullptr;
    QObject::connect(&closing, &QObject::destroyed,
                     [&] { documentGoneOn = QThread::currentThread(); });
    QObject::connect(&closing.editor(), &QObject::destroyed,
                     [&] { editorGoneOn = QThread::currentThread(); });

    std::vector<std::shared_ptr<app::RecoveryEntry>> held = session->recovery().takeSnapshots();
    std::atomic<bool> closed = false;
    std::thread task([&] {
        while (!closed)
            std::this_thread::yield();
        writer.write(held);  // the rest of the tick, then the task lets go of the entries
        held.clear();
    });
    app::newDocument(session->workspace());
    app::closeTab(session->workspace(), session->dialogs(), 0);
    dialogs->answer(true);
    closed = true;
    task.join();
    settle();

    EXPECT_EQ(documentGoneOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(editorGoneOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(std::filesystem::exists(file));  // the close cleared it before the write
}

// Typing between the UI thread's copy and the write: the write holds the copy, and the next
// tick writes what was typed since, however the two interleave.
TEST_F(Recovery, TypingAfterTheCopyIsWrittenAtTheNextTick) {
    type("first");
    const std::vector<std::shared_ptr<app::RecoveryEntry>> copied =
        session->recovery().takeSnapshots();
    type(" second");
    writer.write(copied);
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nfirst");
    tick();
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nfirst second");
}

TEST_F(Recovery, AStaleOrClearedSnapshotIsNotWritten) {
    type("first");
    const std::vector<std::shared_ptr<app::RecoveryEntry>> tabs =
        session->recovery().takeSnapshots();
    // Saved between the UI job and the write: the cleared version is seen and skipped.
    session->recovery().clear(activeTab());
    writer.write(tabs);
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));

    // Cleared and edited again: the version, not the flag, tells.
    type("second");
    tick();
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nfirstsecond");
}

TEST_F(Recovery, ClosingOneOfTwoTabsRemovesOnlyItsFile) {
    type("one");
    app::newDocument(session->workspace());
    type("two");
    tick();
    const std::string first = recoveryFile(*session->workspace().documents()[0]);
    const std::string second = recoveryFile(*session->workspace().documents()[1]);
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    app::closeTab(session->workspace(), session->dialogs(), 0);
    dialogs->answer(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(Recovery, TheAutosaveTaskWritesWithinItsPeriodAndStopsCleanly) {
    app::startAutosave(session->tasks(), session->uiQueue(), session->recovery(),
                       std::chrono::milliseconds(50));
    type("background");
    const std::string file = recoveryFile(activeTab());
    // Waited for by its text: on Windows a file just moved into place may refuse to be
    // opened until the writer has closed it.
    ASSERT_TRUE(waitFor([&] { return readAll(file) == "path=\nbackground"; }));
    type(" more");
    ASSERT_TRUE(waitFor([&] { return readAll(file) == "path=\nbackground more"; }));
    session->tasks().stopAll();  // must not hang even though the UI thread is not running a loop
}

TEST_F(Recovery, TheAutosaveTaskLivesThroughALinkLoopAndAVanishedFolder) {
    app::startAutosave(session->tasks(), session->uiQueue(), session->recovery(),
                       std::chrono::milliseconds(50));
    type("first");
    const std::string file = recoveryFile(activeTab());
    ASSERT_TRUE(waitFor([&] { return readAll(file) == "path=\nfirst"; }));

#ifndef _WIN32
    // The file becomes a link to itself: examining it fails with ELOOP. It is no snapshot
    // of ours, so the next tick writes the snapshot over it.
    std::filesystem::remove(file);
    ASSERT_EQ(::symlink(file.c_str(), file.c_str()), 0);
    ASSERT_TRUE(waitFor([&] {
        struct stat info {};
        return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }));
    EXPECT_EQ(readAll(file), "path=\nfirst");
#endif

#ifndef _WIN32  // where the editor's running mark keeps the folder from going
    // The whole folder goes: it is made again, private, and the snapshot written.
    std::filesystem::remove_all(recoveryFolder());
    type(" second");
    ASSERT_TRUE(waitFor([&] { return readAll(file) == "path=\nfirst second"; }));
    EXPECT_EQ(permissionBits(recoveryFolder()), 0700u);
#endif
}

TEST_F(Recovery, QuitWritesWhatWasTypedSinceTheLastTick) {
    app::startAutosave(session->tasks(), session->uiQueue(),
                       session->recovery());  // no tick comes within this test
    type("kept");
    app::newDocument(session->workspace());
    type("typed just now");
    quitFromMenu();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(session->window().isVisible());
    EXPECT_EQ(readAll(recoveryFile(*session->workspace().documents()[0])), "path=\nkept");
    EXPECT_EQ(readAll(recoveryFile(*session->workspace().documents()[1])), "path=\ntyped just now");
}

// The disk refuses every snapshot: the window says so for as long as it lasts, and Quit
// asks before the only copy goes.
TEST_F(Recovery, FailingSnapshotsAreShownAndQuitAsksBeforeLosingThem) {
    type("note");
    refuseSnapshots();
    tick();
    const QString failing = "Crash recovery is failing for 1 tab(s): ";
    EXPECT_TRUE(notices().startsWith(failing)) << notices().toStdString();
    type(" more");  // the status line moves on; the notice stays
    EXPECT_TRUE(notices().startsWith(failing));

    ASSERT_EQ(session->tasks().count(), 1u);  // the autosave task
    quitFromMenu();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Unsaved tabs");
    EXPECT_TRUE(dialogs->front().message.startsWith(
        "1 tab(s) contain unsaved changes that no recovery file holds ("))
        << dialogs->front().message.toStdString();
    dialogs->answer(false);
    EXPECT_TRUE(session->window().isVisible());
    EXPECT_EQ(session->tasks().count(), 1u);  // stopped for the final pass, and started again

    // Room again: the next tick writes the snapshot, the notice goes and Quit asks nothing.
    allowSnapshots();
    tick();
    EXPECT_EQ(notices(), "");
    EXPECT_EQ(readAll(recoveryFile(activeTab())), "path=\nnote more");
    quitFromMenu();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(session->window().isVisible());
}

// Saving or closing the failing tab ends its failure; a failure of another tab stays.
TEST_F(Recovery, AFailureEndsWithItsTabsUnsavedChanges) {
    type("one");
    app::newDocument(session->workspace());
    type("two");
    refuseSnapshots();
    tick();
    EXPECT_TRUE(notices().startsWith("Crash recovery is failing for 2 tab(s): "));
    app::closeTab(session->workspace(), *dialogs, 1);
    dialogs->answer(true);
    EXPECT_TRUE(notices().startsWith("Crash recovery is failing for 1 tab(s): "));
    session->files().saveTo(activeTab(), folder.file("one.txt"));
    EXPECT_EQ(notices(), "");
}

// Pasting can take a document past the read limit of files; its snapshot is still one the
// next start reads back. One larger than that is not written, and the user is told.
TEST_F(Recovery, EverySnapshotWrittenCanBeReadBack) {
    const std::string big = recoveryFolder() + "/big.recovery";
    writeAll(big, "path=\n");
    std::filesystem::resize_file(big, app::kReadLimit + 6 + 1);
    const Result<app::Document*> restored =
        app::readRecoveryFile({.path = big, .id = "big", .claim = nullptr});
    ASSERT_TRUE(restored) << restored.error().message;
    EXPECT_EQ((*restored)->editor().length(), app::kReadLimit + 1);
    delete *restored;

    session->tasks().stopAll();  // the session's own ticks would write it under no limit
    type("more than four bytes");
    app::SnapshotWriter small(recoveryFolder(), 4);
    session->recovery().noteOutcomes(small.write(session->recovery().takeSnapshots()));
    EXPECT_FALSE(std::filesystem::exists(recoveryFile(activeTab())));
    EXPECT_EQ(notices(),
              "Crash recovery is failing for 1 tab(s): the text is larger than the "
              "recovery limit of 4 bytes");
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

    ASSERT_EQ(session->workspace().size(),
              4u);  // the empty first tab went; the file without a line feed stays
    EXPECT_EQ(session->workspace().documents()[0]->path(), cleanPath("/raw/header"));
    EXPECT_EQ(session->workspace().documents()[0]->id(), "");
    EXPECT_EQ(session->workspace().documents()[1]->id(), "aaaa");
    EXPECT_EQ(text(*session->workspace().documents()[1]), "hello");
    EXPECT_TRUE(session->workspace().documents()[1]->path().empty());
    EXPECT_EQ(session->workspace().documents()[2]->path(), path);
    EXPECT_EQ(text(*session->workspace().documents()[2]), std::string("line\r\n\0end\0", 11));
    EXPECT_TRUE(session->workspace().documents()[3]->path().empty());  // the broken header gives an
                                                                       // untitled tab
    EXPECT_EQ(text(*session->workspace().documents()[3]), "safe");
    for (const app::Document* tab : session->workspace().documents()) {
        EXPECT_TRUE(tab->isModified());
        EXPECT_TRUE(session->recovery().entryOf(*tab).needed);
    }
    EXPECT_EQ(session->workspace().activeIndex(), 3);
    EXPECT_EQ(tabLabels().at(1), "Untitled *");
    EXPECT_TRUE(std::filesystem::exists(folder.file("Quillet/recovery/cccc.recovery")));

    // The restored tab keeps writing its own file.
    app::SnapshotWriter writer(folder.file("Quillet/recovery"));
    writer.write(session->recovery().takeSnapshots());
    EXPECT_EQ(readAll(folder.file("Quillet/recovery/aaaa.recovery")), "path=\nhello");
}

#ifndef _WIN32  // links, FIFOs, devices and sparse files
// A link, a FIFO or a device under a recovery name is no snapshot of ours: it is neither
// offered nor read (a FIFO would block start-up, /dev/zero never end). A file larger than
// any snapshot the editor writes is offered but kept, not loaded.
TEST_F(Restore, OnlyRegularFilesWithinTheLimitAreLoadedAndNothingElseIsTouched) {
    const std::string dir = folder.file("Quillet/recovery");
    lay("good.recovery", "path=\nkept text");
    lay("big.recovery", "");
    const std::string big = dir + "/big.recovery";
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(app::kMaxSnapshotBytes + (1 << 20))), 0);
    ASSERT_EQ(::symlink("loop.recovery", (dir + "/loop.recovery").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo.recovery").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "/zero.recovery").c_str()), 0);
    startAndRestore();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_TRUE(dialogs->front().message.contains(" 2 ")) << dialogs->front().message.toStdString();
    dialogs->answer(true);
    settle();

    ASSERT_EQ(session->workspace().size(), 1u);
    EXPECT_EQ(text(activeTab()), "kept text");
    EXPECT_TRUE(status().startsWith(
        QString::fromUtf8("Could not recover a tab: " + big + " is larger than the limit")))
        << status().toStdString();
    struct stat info {};
    EXPECT_EQ(::stat(big.c_str(), &info), 0);
    EXPECT_TRUE(::lstat((dir + "/loop.recovery").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
    EXPECT_TRUE(::lstat((dir + "/fifo.recovery").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
}
#endif  // POSIX

TEST_F(Restore, FilesOfARunningEditorAreNeitherOfferedNorDeleted) {
    const std::string dir = folder.file("Quillet/recovery");
    lay("live.recovery", "path=\nlive");
    lay("left.recovery", "path=\nleft");
    {
        // Another editor, still running, owns its tab's file.
        const auto running = app::RecoveryOwnership::start(dir);
        ASSERT_TRUE(running);
        const auto claim = running->claim("live");
        ASSERT_TRUE(claim);
        startAndRestore();
        ASSERT_EQ(dialogs->count(), 1u);
        EXPECT_TRUE(dialogs->front().message.contains(" 1 "));
        dialogs->answer(false);
        EXPECT_TRUE(std::filesystem::exists(dir + "/live.recovery"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/left.recovery"));
        session.reset();
    }
    // That editor has ended: its file is offered now.
    startAndRestore();
    ASSERT_EQ(dialogs->count(), 1u);
    dialogs->answer(true);
    settle();
    EXPECT_EQ(text(activeTab()), "live");
    EXPECT_TRUE(app::RecoveryOwnership::start(dir)->claimUnowned({"live"}).empty());  // ours now
}

#ifndef _WIN32
size_t openDescriptors() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}
#endif

// However many recovery files an editor owns, it holds one descriptor: its running mark.
// An ended editor's claims are taken over, a running one's never.
TEST(RecoveryOwnership, ClaimsHoldNoDescriptorsAndLastAsLongAsTheirEditor) {
    TempDir dir;
    std::vector<std::string> ids;
    for (int i = 0; i < 2000; ++i)
        ids.push_back("doc" + std::to_string(i));
#ifndef _WIN32
    const size_t before = openDescriptors();
#endif
    const auto first = app::RecoveryOwnership::start(dir.path());
    ASSERT_TRUE(first);
    const std::vector<app::RecoveryOwnership::Claimed> claimed = first->claimUnowned(ids);
    EXPECT_EQ(claimed.size(), ids.size());
#ifndef _WIN32
    EXPECT_EQ(openDescriptors(), before + 1);
#endif

    const auto second = app::RecoveryOwnership::start(dir.path());
    EXPECT_TRUE(second->claimUnowned(ids).empty());

    // Owner files of an editor that was killed: its mark is no longer held.
    writeAll(dir.file("left.killed.owner"), "");
    writeAll(dir.file("gone.killed.owner"), "");  // its document had no recovery file left
    const std::vector<app::RecoveryOwnership::Claimed> taken =
        second->claimUnowned({"left", "doc7"});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].id, "left");
    EXPECT_FALSE(std::filesystem::exists(dir.file("left.killed.owner")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.killed.owner")));
}

#ifndef _WIN32  // modes and owners
TEST_F(Restore, TheFolderIsMadePrivateAndRefusedWhenSomeoneElseOwnsIt) {
    const std::string dir = folder.file("Quillet/recovery");
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    startAndRestore();
    EXPECT_EQ(permissionBits(dir), 0700u);
    session.reset();

    if (::geteuid() != 0) GTEST_SKIP() << "giving the folder to another user needs root";
    lay("theirs.recovery", "path=\nnot ours");
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    startAndRestore();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_EQ(notices(),
              QString::fromUtf8("Crash recovery is off: " + dir + " belongs to another user"));
    type("x");
    app::SnapshotWriter(session->recovery().folder()).write(session->recovery().takeSnapshots());
    // With no recovery files at all, Quit asks before unsaved changes go.
    quitFromMenu();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_TRUE(dialogs->front().message.endsWith(
        "no recovery file holds (crash recovery is off). Quit Quillet and lose them?"));
    dialogs->answer(false);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(permissionBits(dir), 0755u);
}
#endif  // POSIX

// A snapshot older than its file (the file saved after it, the snapshot's removal lost in
// a power cut): the restored tab says so and Save asks before the older text goes over the
// newer file. A snapshot newer than its file, the usual crash, saves without a question.
TEST_F(Restore, ASnapshotOlderThanItsFileAsksBeforeItIsSavedOverIt) {
    const std::string newer = folder.file("newer.txt");
    const std::string older = folder.file("older.txt");
    lay("aaaa.recovery", "path=" + encodeBase64(newer) + "\nfirst part.");
    lay("bbbb.recovery", "path=" + encodeBase64(older) + "\nedited after the save");
    writeAll(newer, "first part. second part.");
    writeAll(older, "saved before the snapshot");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(newer, now + std::chrono::hours(1));
    std::filesystem::last_write_time(older, now - std::chrono::hours(1));
    startAndRestore();
    dialogs->answer(true);
    settle();
    EXPECT_EQ(status(),
              QString::fromUtf8("Recovered text is older than the file on disk: " + newer));

    session->workspace().activate(0);
    session->files().save();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "File changed on disk");
    dialogs->answer(false);
    EXPECT_EQ(readAll(newer), "first part. second part.");

    session->workspace().activate(1);
    session->files().save();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_EQ(readAll(older), "edited after the save");
}

// A snapshot write cut short leaves a temporary file in the recovery folder; the next start
// removes it, unless another editor that may be writing one now is running.
TEST_F(Restore, InterruptedWritesGoUnlessAnotherEditorRuns) {
    const std::string dir = folder.file("Quillet/recovery");
    lay(".quillet-save-1234", "path=\nhalf a snapsh");
    {
        const std::unique_ptr<LockFile> other = LockFile::acquire(dir + "/running-other.lock");
        ASSERT_TRUE(other);
        startAndRestore();
        EXPECT_TRUE(std::filesystem::exists(dir + "/.quillet-save-1234"));
        session.reset();
    }
    lay("running-ended.lock", "");  // an editor that was killed
    startAndRestore();
    EXPECT_FALSE(std::filesystem::exists(dir + "/.quillet-save-1234"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/running-ended.lock"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/running-other.lock"));
    EXPECT_TRUE(dialogs->empty());
}

TEST_F(Restore, NoDeletesTheFilesAndTheNextStartAsksNothing) {
    lay("aaaa.recovery", "path=\none");
    lay("bbbb.recovery", "path=\ntwo");
    startAndRestore();
    EXPECT_TRUE(dialogs->front().message.contains(" 2 "));
    EXPECT_EQ(dialogs->front().safe, app::SafeAnswer::Yes);  // Enter keeps the files
    dialogs->answer(false);
    EXPECT_EQ(session->workspace().size(), 1u);
    session.reset();
    startAndRestore();
    EXPECT_TRUE(dialogs->empty());
}

}  // namespace
}  // namespace quillet::test

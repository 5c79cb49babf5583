// Opening and saving documents.
#include "app/commands/files.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/commands/tabs.h"
#include "editor_fixture.h"
#include "support/system_words.h"

namespace quillet::test {
namespace {

using Files = EditorTest;

TEST_F(Files, OpeningReplacesOnlyThePristineTab) {
    writeAll(folder.file("one.txt"), "one");
    writeAll(folder.file("two.txt"), "two");
    session->files().openPath(folder.file("one.txt"));
    settle();
    EXPECT_EQ(session->workspace().size(), 1u);
    EXPECT_EQ(status(), QString::fromUtf8("Opened: " + folder.file("one.txt")));
    EXPECT_EQ(title(), QString::fromUtf8("one.txt \u2014 Quillet"));

    app::newDocument(session->workspace());
    type("draft");
    session->files().openPath(folder.file("two.txt"));
    settle();
    EXPECT_EQ(session->workspace().size(), 3u);
    EXPECT_EQ(session->workspace().activeIndex(), 2);
    EXPECT_EQ(session->settings().values().RecentFiles,
              (std::vector<std::string>{folder.file("two.txt"), folder.file("one.txt")}));
}

TEST_F(Files, RecentFilesSelectAnOpenTabAndReportMissingFiles) {
    writeAll(folder.file("one.txt"), "one");
    writeAll(folder.file("two.txt"), "two");
    session->files().openPath(folder.file("one.txt"));
    session->files().openPath(folder.file("two.txt"));
    settle();
    session->files().openPath(folder.path() + "//one.txt");
    settle();
    EXPECT_EQ(session->workspace().activeIndex(), 0);
    EXPECT_EQ(session->workspace().size(), 2u);
    EXPECT_EQ(session->settings().values().RecentFiles.front(),
              folder.file("two.txt"));  // not reordered

    session->files().openPath(folder.file("gone.txt"));
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Error");
    EXPECT_EQ(dialogs->front().message,
              QString::fromUtf8("Open " + folder.file("gone.txt") + ": " + missingFileWords()));
}

#ifndef _WIN32  // FIFOs, devices and sparse files
// Each is refused before anything is allocated or waited for: a 40 GiB sparse file, a
// FIFO (opening it would wait for a writer), a device that never ends, a folder.
TEST_F(Files, WhatCantBeADocumentIsRefusedWithAnError) {
    const std::string big = folder.file("big.log");
    writeAll(big, "");
    ASSERT_EQ(::truncate(big.c_str(), off_t{40} << 30), 0);
    const std::string fifo = folder.file("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {big, big + " is larger than the limit of 268435456 bytes"},
        {fifo, fifo + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {folder.path(), folder.path() + " is not a regular file"},
    };
    for (const auto& [path, message] : cases) {
        session->files().openPath(path);
        ASSERT_EQ(dialogs->count(), 1u) << path;
        EXPECT_EQ(dialogs->dismiss().message, QString::fromUtf8(message));
        EXPECT_EQ(session->workspace().size(), 1u);
        EXPECT_TRUE(activeTab().path().empty());
    }
}
#endif  // POSIX

// Runs File > Save As… choosing `folderPath` and typing `name`.
void saveAsThrough(EditorTest& test, ScriptedDialogs& dialogs, app::Session& session,
                   const std::string& folderPath, const QString& name,
                   QString* suggested = nullptr) {
    session.files().saveAs();
    dialogs.answerFile(folderPath);
    auto* entry = qobject_cast<QLineEdit*>(dialogs.front().rows.at(0).field);
    if (suggested != nullptr) *suggested = entry->text();
    entry->setText(name);
    dialogs.answer(true);
    (void)test;
}

TEST_F(Files, SaveAsSuggestsANameAndRefusesFolderSteps) {
    type("hello");
    // The name is selected up to its extension: what is typed replaces the name only.
    session->files().saveAs();
    dialogs->answerFile(folder.path());
    auto* entry = qobject_cast<QLineEdit*>(dialogs->front().rows.at(0).field);
    EXPECT_EQ(entry->selectedText(), "untitled");
    QTest::keyClicks(entry, "story");
    EXPECT_EQ(entry->text(), "story.txt");
    dialogs->answer(false);

    QString suggested;
    QStringList bads = {"", "   ", "a/b", "dir/", ".", "..", "/"};
#ifdef _WIN32
    bads << "a\\b"
         << "notes.txt:hidden"
         << "C:notes.txt"
         << "what?.txt"
         << "a*.txt";
#endif
    for (const QString& bad : bads) {
        saveAsThrough(*this, *dialogs, *session, folder.path(), bad, &suggested);
        EXPECT_EQ(suggested, "untitled.txt");
        ASSERT_EQ(dialogs->count(), 1u) << bad.toStdString();
        EXPECT_EQ(dialogs->dismiss().message, "Enter a valid file name without folder separators");
    }
    saveAsThrough(*this, *dialogs, *session, folder.path(), "  notes.txt  ");
    EXPECT_TRUE(dialogs->empty());
    EXPECT_EQ(readAll(folder.file("notes.txt")), "hello");
#ifndef _WIN32
    EXPECT_EQ(permissionBits(folder.file("notes.txt")), 0644u);
#endif
    EXPECT_FALSE(activeTab().isModified());
    EXPECT_EQ(tabLabels(), QStringList{"[notes.txt]"});
    EXPECT_EQ(status(), QString::fromUtf8("Saved atomically: " + folder.file("notes.txt")));
    EXPECT_EQ(session->settings().values().RecentFiles.front(), folder.file("notes.txt"));
    EXPECT_NE(readAll(folder.file("Quillet/config.toml")).find("notes.txt"), std::string::npos);

    saveAsThrough(*this, *dialogs, *session, folder.path(), "copy.txt", &suggested);
    EXPECT_EQ(suggested, "notes.txt");
}

#ifndef _WIN32  // a mode of 0640
TEST_F(Files, SaveAsOverAnotherFileAsksAndKeepsItsMode) {
    writeAll(folder.file("theirs.txt"), "theirs");
    ::chmod(folder.file("theirs.txt").c_str(), 0640);
    type("mine");
    session->files().saveAs();
    dialogs->answerFile(folder.path());
    qobject_cast<QLineEdit*>(dialogs->front().rows.at(0).field)->setText("theirs.txt");
    dialogs->answer(true);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Replace file?");
    EXPECT_TRUE(dialogs->front().message.contains(QString::fromUtf8(folder.file("theirs.txt"))));
    dialogs->answer(false);
    EXPECT_EQ(readAll(folder.file("theirs.txt")), "theirs");

    saveAsThrough(*this, *dialogs, *session, folder.path(), "theirs.txt");
    dialogs->answer(true);
    EXPECT_EQ(readAll(folder.file("theirs.txt")), "mine");
    EXPECT_EQ(permissionBits(folder.file("theirs.txt")), 0640u);

    // Saving under its own path asks nothing.
    type("!");
    session->files().save();
    EXPECT_TRUE(dialogs->empty());
}
#endif  // POSIX

#ifndef _WIN32  // symbolic links, which Windows gives only to administrators
// Each case lays links in a fresh folder T: `save` is the path saved to, `lands` the file
// the kernel reaches through it. A decoy doc.txt in T (where lexical cleaning of the
// "../" case lands) and real/doc.txt must keep their bytes unless they are the target.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link (in T) -> its text
    std::string save;
    std::string lands;
};

TEST_F(Files, SavingThroughALinkWritesWhereTheKernelLeadsAndKeepsTheLink) {
    const std::vector<LinkCase> cases = {
        {"relative", {{"link.txt", "real/doc.txt"}}, "link.txt", "real/doc.txt"},
        {"absolute", {{"link.txt", "@/real/doc.txt"}}, "link.txt", "real/doc.txt"},
        {"../ through a linked folder",
         {{"real/sub/link.txt", "../doc.txt"}, {"shortcut", "real/sub"}},
         "shortcut/link.txt",
         "real/doc.txt"},
        {"chain", {{"a.txt", "b.txt"}, {"b.txt", "real/doc.txt"}}, "a.txt", "real/doc.txt"},
        {"dangling", {{"link.txt", "real/new.txt"}}, "link.txt", "real/new.txt"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir t;
        std::filesystem::create_directories(t.file("real/sub"));
        writeAll(t.file("doc.txt"), "decoy");
        writeAll(t.file("real/doc.txt"), "old");
        for (const auto& [link, text] : c.links) {
            const std::string target = text.starts_with('@') ? t.path() + text.substr(1) : text;
            ASSERT_EQ(::symlink(target.c_str(), t.file(link).c_str()), 0);
        }
        app::newDocument(session->workspace());
        type("new");
        const Status saved = session->files().saveTo(activeTab(), t.file(c.save));
        ASSERT_TRUE(saved) << saved.error().message;

        EXPECT_EQ(readAll(t.file(c.lands)), "new");
        EXPECT_EQ(readAll(t.file(c.save)), "new");  // read back through the link
        for (const std::string& other : {std::string("doc.txt"), std::string("real/doc.txt")}) {
            if (other != c.lands) {
                EXPECT_NE(readAll(t.file(other)), "new") << other;
            }
        }
        for (const auto& [link, text] : c.links) {
            struct stat info {};
            ASSERT_EQ(::lstat(t.file(link).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
        }
        EXPECT_EQ(activeTab().path(), t.file(c.save));
    }
}

TEST_F(Files, ALinkLoopIsReportedAndTheTabStaysDirty) {
    ASSERT_EQ(::symlink("loop.txt", folder.file("loop.txt").c_str()), 0);
    type("kept");
    const Status saved = session->files().saveTo(activeTab(), folder.file("loop.txt"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "atomic save failed: resolve " + folder.file("loop.txt") +
                                         ": Too many levels of symbolic links");
    EXPECT_TRUE(activeTab().isModified());
}
#endif  // POSIX

TEST_F(Files, AFailedWriteLeavesTheTabDirtyUnderItsOldPath) {
    std::filesystem::create_directory(folder.file("gone"));
    writeAll(folder.file("gone/doc.txt"), "old");
    session->files().openPath(folder.file("gone/doc.txt"));
    settle();
    type("x");
    // The folder is replaced by a file, so the save cannot even make its folder.
    std::filesystem::rename(folder.file("gone"), folder.file("moved"));
    writeAll(folder.file("gone"), "");
    session->files().save();
    ASSERT_EQ(dialogs->count(), 1u);
#ifdef _WIN32
    EXPECT_TRUE(dialogs->front().message.startsWith(
        QString::fromUtf8("Atomic save failed: mkdir " + folder.file("gone") + ": ")))
        << dialogs->front().message.toStdString();
#else
    EXPECT_EQ(dialogs->front().message,
              QString::fromUtf8("Atomic save failed: mkdir " + folder.file("gone") +
                                ": Not a directory"));
#endif
    EXPECT_TRUE(activeTab().isModified());
    EXPECT_EQ(activeTab().path(), folder.file("gone/doc.txt"));
}

TEST_F(Files, OpenDialogRoad) {
    writeAll(folder.file("picked.txt"), "picked");
    session->files().open();
    dialogs->cancelFile();
    EXPECT_EQ(session->workspace().size(), 1u);
    session->files().open();
    dialogs->answerFile(folder.file("picked.txt"));
    settle();
    EXPECT_EQ(text(activeTab()), "picked");
    session->files().open();
    dialogs->answerFile(folder.file("picked.txt"));  // the dialog road always adds a tab
    settle();
    EXPECT_EQ(session->workspace().size(), 2u);
}

// Files dropped from a file manager open as File > Open would, on the editor (instead of
// their paths going into the text) or anywhere else on the window; other addresses do not.
TEST_F(Files, DroppedLocalFilesOpenAndOtherAddressesAreIgnored) {
    writeAll(folder.file("a.txt"), "a");
    writeAll(folder.file("b.txt"), "b");
    writeAll(folder.file("c.txt"), "c");
    const auto drop = [](QWidget* target, const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        mime.setText("a path as text");
        // As a drag arrives: it enters the widget first, then drops.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        settle();
    };
    drop(activeTab().editor().viewport(),
         {QUrl::fromLocalFile(QString::fromStdString(folder.file("a.txt"))),
          QUrl("https://x.example/c.txt"),
          QUrl::fromLocalFile(QString::fromStdString(folder.file("b.txt")))});
    ASSERT_EQ(session->workspace().size(), 2u);
    EXPECT_EQ(text(*session->workspace().documents()[0]), "a");
    EXPECT_EQ(text(activeTab()), "b");

    drop(&session->window(), {QUrl::fromLocalFile(QString::fromStdString(folder.file("c.txt")))});
    ASSERT_EQ(session->workspace().size(), 3u);
    EXPECT_EQ(text(activeTab()), "c");
    drop(&session->window(), {QUrl("https://x.example/d.txt")});
    EXPECT_EQ(session->workspace().size(), 3u);
    EXPECT_TRUE(dialogs->empty());
}

TEST_F(Files, ASaveAsksBeforeOverwritingAnotherProgramsChange) {
    const std::string path = folder.file("shared.txt");
    writeAll(path, "mine");
    session->files().openPath(path);
    settle();
    type("edit ");
    writeAll(path, "theirs, written meanwhile");

    session->files().save();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "File changed on disk");
    EXPECT_EQ(dialogs->front().message,
              QString::fromUtf8(path + " was changed by another program since it was opened "
                                       "here. Overwrite it?"));
    dialogs->answer(false);
    EXPECT_EQ(readAll(path), "theirs, written meanwhile");
    EXPECT_TRUE(activeTab().isModified());

    session->files().save();
    dialogs->answer(true);
    EXPECT_EQ(readAll(path), "edit mine");
    EXPECT_FALSE(activeTab().isModified());

    type("x");  // our own save changed the file: nothing to ask
    session->files().save();
    EXPECT_TRUE(dialogs->empty());
    std::filesystem::remove(path);  // deleted behind the editor: saved again, unasked
    type("y");
    session->files().save();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_EQ(readAll(path), "edit xymine");  // the caret stayed where typing left it
}

TEST_F(Files, ACleanTabFollowsItsFileWhenTheWindowIsActivatedAndAnEditedOneWaits) {
    const std::string clean = folder.file("clean.txt");
    const std::string edited = folder.file("edited.txt");
    writeAll(clean, "1\n2\n3\n");
    writeAll(edited, "original");
    session->files().openPath(clean);
    settle();
    activeTab().editor().setCaretQuietly(2);  // on line 2
    session->files().openPath(edited);
    settle();
    type("unsaved ");
    writeAll(clean, "one\r\ntwo\r\nthree\r\n");
    writeAll(edited, "theirs");

    emit session->window().activated();  // the user comes back to the window
    settle();
    const app::Document& reloaded = *session->workspace().documents()[0];
    EXPECT_EQ(text(reloaded), "one\r\ntwo\r\nthree\r\n");
    EXPECT_FALSE(reloaded.isModified());
    EXPECT_EQ(reloaded.editor().caretRow(), 1);
    EXPECT_EQ(reloaded.editor().SendScintilla(QsciScintillaBase::SCI_GETEOLMODE),
              QsciScintillaBase::SC_EOL_CRLF);
    EXPECT_EQ(text(activeTab()), "unsaved original");
    EXPECT_TRUE(activeTab().isModified());

    // The text as it was before the other program's change is one Undo away, and is then
    // an unsaved change.
    reloaded.editor().undo();
    settle();
    EXPECT_EQ(text(reloaded), "1\n2\n3\n");
    EXPECT_TRUE(reloaded.isModified());
}

// Another program truncates one file, deletes another and leaves two it can't be read
// from (FIFOs, or folders where there are none): the truncated text comes back with Undo, the
// deleted file's tab keeps its text as unsaved changes and asks before closing, and both failures
// show at once.
TEST_F(Files, WhatOtherProgramsDoToCleanTabsLosesNoText) {
    const std::string truncated = folder.file("truncated.txt");
    const std::string deleted = folder.file("deleted.txt");
    const std::string fifoA = folder.file("a.txt");
    const std::string fifoB = folder.file("b.txt");
    for (const std::string& path : {truncated, deleted, fifoA, fifoB}) {
        writeAll(path, "text of " + path);
        session->files().openPath(path);
        settle();
    }
    writeAll(truncated, "");
    std::filesystem::remove(deleted);
    for (const std::string& path : {fifoA, fifoB}) {
        std::filesystem::remove(path);
#ifdef _WIN32
        std::filesystem::create_directory(path);
#else
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
    }

    emit session->window().activated();
    settle();
    const auto& tabs = session->workspace().documents();
    EXPECT_EQ(status(), QString::fromUtf8("Could not reload " + fifoA + ": " + fifoA +
                                          " is not a regular file; " + fifoB + ": " + fifoB +
                                          " is not a regular file"));
    EXPECT_EQ(text(*tabs[2]), "text of " + fifoA);

    EXPECT_EQ(text(*tabs[0]), "");
    tabs[0]->editor().undo();
    settle();
    EXPECT_EQ(text(*tabs[0]), "text of " + truncated);

    app::Document& gone = *tabs[1];
    EXPECT_EQ(text(gone), "text of " + deleted);
    EXPECT_TRUE(gone.isModified());
    session->workspace().activate(1);
    EXPECT_EQ(title(), QString::fromUtf8("deleted.txt (deleted) * \u2014 Quillet"));
    EXPECT_EQ(tabLabels()[1], "[deleted.txt (deleted) *]");  // brackets: the active tab
    session->recovery().takeSnapshots();
    EXPECT_TRUE(session->recovery().entryOf(gone).needed);
    app::closeTab(session->workspace(), *dialogs, 1);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Unsaved changes");
    dialogs->answer(false);
    EXPECT_EQ(session->workspace().size(), 4u);

    // Saving writes the file again and ends the mark.
    session->files().save();
    EXPECT_EQ(readAll(deleted), "text of " + deleted);
    EXPECT_EQ(title(), QString::fromUtf8("deleted.txt \u2014 Quillet"));
}

#ifndef _WIN32  // another user's files, hard links, modes
// A save puts a new file in the old one's place; what protected the old one would not carry
// over, so the user is asked, told which, and No leaves file and tab as they are.
TEST_F(Files, SavingOverAProtectedFileAsksFirst) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> protect;
        const char* reasons;
        bool needsRoot;
    };
    const Case cases[] = {
        {"read-only", [](const std::string& path) { ::chmod(path.c_str(), 0444); }, "is read-only",
         false},
        {"linked",
         [](const std::string& path) {
             std::filesystem::create_hard_link(path, path + ".other-name");
         },
         "has 2 hard links", false},
        {"theirs",
         [](const std::string& path) { EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0); },
         "belongs to another user", true},
        {"all three",
         [](const std::string& path) {
             ::chmod(path.c_str(), 0444);
             EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
             std::filesystem::create_hard_link(path, path + ".other-name");
         },
         "is read-only, belongs to another user and has 2 hard links", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;
        const std::string path = folder.file(std::string(c.name) + ".txt");
        writeAll(path, "theirs");
        session->files().openPath(path);
        settle();
        c.protect(path);
        type("mine ");
        for (const bool viaSaveAs : {false, true}) {
            if (viaSaveAs) {
                saveAsThrough(*this, *dialogs, *session, folder.path(),
                              QString::fromUtf8(std::string(c.name) + ".txt"));
            } else {
                session->files().save();
            }
            ASSERT_EQ(dialogs->count(), 1u);
            EXPECT_EQ(dialogs->front().title, "Protected file");
            EXPECT_EQ(dialogs->front().message,
                      QString::fromUtf8(path + " " + c.reasons +
                                        ". Saving replaces it with a new file: save anyway?"));
            dialogs->answer(false);
            EXPECT_EQ(readAll(path), "theirs");
            EXPECT_TRUE(activeTab().isModified());
        }
    }
    // Yes saves, keeping the permission bits.
    session->files().save();
    dialogs->answer(true);
    EXPECT_EQ(readAll(folder.file("all three.txt")), "mine theirs");
    EXPECT_FALSE(activeTab().isModified());
}
#endif  // POSIX

}  // namespace
}  // namespace quillet::test

// The menu bar and the actions behind it.
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "app/commands/files.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

// A label as it reads, without the "&" that marks its access key.
QString shown(const QAction* action) {
    // Each '&' is removed and the index then moves past the character that slid into its place, so
    // "&Open…" reads "Open…". A trailing '&' is simply dropped.
    QString label = action->text();
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == '&') label.remove(i, 1);  // "&&" leaves one "&"
    }
    return label;
}

// Helpers here find menus and items by their shown label, so a test does not depend on which
// letter carries the access-key mark.
class Menus : public EditorTest {
  protected:
    // Searches only the menu bar's top-level actions. On a miss it records a non-fatal failure and
    // returns nullptr, and the test goes on.
    QMenu* menu(const QString& title) {
        for (QAction* action : session->window().menuBar()->actions()) {
            if (shown(action) == title) return action->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }
    // Unlike menu(), a miss records nothing. The caller decides whether nullptr is a failure, as
    // trigger() does.
    QAction* item(QMenu* from, const QString& label) {
        for (QAction* action : from->actions()) {
            if (shown(action) == label) return action;
        }
        return nullptr;
    }
    // Separators come out as "----", so an expected list shows where each one falls.
    QStringList labels(QMenu* from) {
        QStringList result;
        for (QAction* action : from->actions())
            result << (action->isSeparator() ? "----" : shown(action));
        return result;
    }
    // The ASSERT returns only from this helper on a miss. The settle() after the trigger lets the
    // command's effects land before the caller checks them.
    void trigger(const QString& menuTitle, const QString& label) {
        QAction* action = item(menu(menuTitle), label);
        ASSERT_NE(action, nullptr) << label.toStdString();
        action->trigger();
        settle();
    }
};

TEST_F(Menus, HaveEveryEntryInOrder) {
    // The labels use the single ellipsis character U+2026, not three dots, so the expected strings
    // must too.
    const QString dots = QString::fromUtf8("\u2026");
    EXPECT_EQ(labels(menu("File")),
              (QStringList{"New Tab", "Open" + dots, "Recent Files", "----", "Save",
                           "Save As" + dots, "----", "Close Tab", "Quit"}));
    EXPECT_EQ(labels(menu("Edit")), (QStringList{"Undo", "Redo", "----", "Select All", "----",
                                                 "Find" + dots, "Replace" + dots}));
    EXPECT_EQ(labels(menu("View")),
              (QStringList{"Word Wrap", "Line Numbers", "Theme", "Preferences" + dots}));
    EXPECT_EQ(labels(item(menu("View"), "Theme")->menu()),
              (QStringList{"System", "Light", "Dark"}));
    EXPECT_EQ(labels(menu("Help")), (QStringList{"Check for Signed Updates" + dots, "About"}));

    // With no file opened yet, the submenu holds one disabled placeholder entry.
    QMenu* recent = item(menu("File"), "Recent Files")->menu();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().front()->text(), "No recent files");
    EXPECT_FALSE(recent->actions().front()->isEnabled());
}

// Alt and letters reach every command: each title and item has an access key, distinct
// within its menu, and none has a shortcut.
TEST_F(Menus, EveryEntryHasItsOwnAccessKeyAndNoShortcut) {
    // A breadth-first walk: the loop bound is re-read each pass, so the submenus pushed below are
    // visited too. Keys is reset for each level, so uniqueness is checked only within one menu.
    std::vector<QList<QAction*>> levels = {session->window().menuBar()->actions()};
    for (size_t level = 0; level < levels.size(); ++level) {
        QSet<QKeySequence> keys;
        for (QAction* action : levels[level]) {
            if (action->isSeparator()) continue;
            // Gives Alt plus the '&'-marked letter, or an empty sequence when the label has no
            // mark.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(key.isEmpty()) << shown(action).toStdString();
            EXPECT_FALSE(keys.contains(key)) << shown(action).toStdString();
            keys.insert(key);
            EXPECT_TRUE(action->shortcut().isEmpty()) << shown(action).toStdString();
            const bool recentFiles = shown(action) == "Recent Files";  // file names: no keys
            if (action->menu() != nullptr && !recentFiles)
                levels.push_back(action->menu()->actions());
        }
    }
    // The levels are the bar, File, Edit, View, Help and Theme: six, since Recent Files is
    // skipped. So more than five shows the walk reached the nested Theme menu.
    EXPECT_GT(levels.size(), 5u);
}

// Opened a, b, c in that order, so newest first reads c, b, a.
TEST_F(Menus, RecentFilesShowBaseNamesMostRecentFirst) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        writeAll(folder.file(name), name);
        session->files().openPath(folder.file(name));
    }
    settle();
    QMenu* recent = item(menu("File"), "Recent Files")->menu();
    EXPECT_EQ(labels(recent), (QStringList{"c.txt", "b.txt", "a.txt"}));
    // The folder tells two files of one name apart: as a tooltip, and in the status line.
    EXPECT_TRUE(recent->toolTipsVisible());
    // Entry 1 is b.txt. All three files share one folder, so its tooltip is that folder's path.
    EXPECT_EQ(recent->actions().at(1)->toolTip(), QString::fromStdString(folder.path()));
    recent->actions().at(1)->hover();
    EXPECT_EQ(status(), QString::fromStdString(folder.path()));
    // Entry 2 is a.txt, the first file opened, which the test expects to be tab 0.
    recent->actions().at(2)->trigger();
    settle();
    EXPECT_EQ(session->workspace().activeIndex(), 0);
}

// Both settings start on, so each trigger turns its setting off.
TEST_F(Menus, WordWrapAndLineNumbersApplyAtOnceAndAreSaved) {
    // A second tab makes the loop below show the wrap change reaching every tab, not only the
    // active one.
    trigger("File", "New Tab");
    trigger("View", "Word Wrap");
    for (const app::Document* tab : session->workspace().documents()) {
        EXPECT_EQ(tab->editor().SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE),
                  QsciScintillaBase::SC_WRAP_NONE);
    }
    EXPECT_FALSE(item(menu("View"), "Word Wrap")->isChecked());
    EXPECT_NE(readAll(folder.file("Quillet/config.toml")).find("word_wrap = false\n"),
              std::string::npos);

    trigger("View", "Line Numbers");
    // Margin 0 is the line-number margin; width 0 means it is hidden.
    EXPECT_EQ(activeTab().editor().SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), 0);
    EXPECT_FALSE(item(menu("View"), "Line Numbers")->isChecked());
    EXPECT_NE(readAll(folder.file("Quillet/config.toml")).find("show_line_numbers = false\n"),
              std::string::npos);
}

TEST_F(Menus, AboutShowsTwoLines) {
    trigger("Help", "About");
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "About Quillet");
    const QStringList lines = dialogs->front().message.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Quillet 0.3.0");
    EXPECT_TRUE(lines[1].startsWith("Windows + Linux text editor"));
    EXPECT_TRUE(lines[1].endsWith("."));
}

TEST_F(Menus, QuitClosesWithoutAskingAndKeepsRecoveryFiles) {
    type("unsaved");
    const std::string recovery = session->recovery().filePath(activeTab());
    // A recovery file is put in place by hand, so the test can check that Quit leaves it on disk.
    writeAll(recovery, "snapshot");
    trigger("File", "Quit");
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(session->window().isVisible());
    EXPECT_TRUE(std::filesystem::exists(recovery));
}

TEST_F(Menus, UndoAndSelectAll) {
    type("abc");
    trigger("Edit", "Undo");
    EXPECT_EQ(text(activeTab()), "");
    EXPECT_TRUE(activeTab().isModified());  // undoing is an edit too
    trigger("Edit", "Redo");
    EXPECT_EQ(text(activeTab()), "abc");
    trigger("Edit", "Select All");
    // The selection ends at 3, the end of "abc".
    EXPECT_EQ(activeTab().editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), 3);
}

}  // namespace
}  // namespace quillet::test

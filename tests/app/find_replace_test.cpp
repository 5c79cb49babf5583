// Find and Replace on the active tab, reported in the status line.
#include "app/commands/find_replace.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <map>

#include "app/commands/files.h"
#include "app/commands/tabs.h"
#include "editor_fixture.h"
#include "textops/textops.h"

namespace quillet::test {
namespace {

class FindReplace : public EditorTest {
  protected:
    void openText(const std::string& content) {
        writeAll(folder.file("doc.txt"), content);
        session->files().openPath(folder.file("doc.txt"));
        settle();
    }
    void findThroughDialog(const QString& needle) {
        session->search().showFind();
        ASSERT_EQ(dialogs->front().title, "Find");
        dialogs->front().content->findChild<QLineEdit*>()->setText(needle);
        dialogs->answer(true);
        settle();
    }
};

TEST_F(FindReplace, FindWrapsAndReportsLineAndColumn) {
    openText("abcabc");
    findThroughDialog("abc");
    EXPECT_EQ(status(), "Found at line 1, column 1");
    findThroughDialog("abc");
    EXPECT_EQ(status(), "Found at line 1, column 4");
    EXPECT_EQ(activeTab().editor().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 3);
    findThroughDialog("abc");
    EXPECT_EQ(status(), "Found at line 1, column 1");
    findThroughDialog("zzz");
    EXPECT_EQ(status(), "Not found: zzz");
    findThroughDialog("");
    EXPECT_EQ(status(), "Not found: ");
}

TEST_F(FindReplace, ColumnsCountCodePointsAndTypingRestartsTheSearch) {
    openText("first\n\xC3\xA9x line");
    app::findNext(activeTab(), session->status(), "x");
    EXPECT_EQ(status(), "Found at line 2, column 2");
    EXPECT_EQ(activeTab().findFrom(), 9);
    type("y");
    EXPECT_EQ(activeTab().findFrom(), 0);
}

// Replace Next replaces the match Find Next showed, then goes on from there; an edit in
// between makes it search again.
TEST_F(FindReplace, ReplaceNextReplacesTheMatchFindNextShowed) {
    openText("fox a fox b fox");
    app::findNext(activeTab(), session->status(), "fox");
    EXPECT_EQ(status(), "Found at line 1, column 1");
    app::replaceNext(activeTab(), session->status(), "fox", "cat");
    EXPECT_EQ(text(activeTab()), "cat a fox b fox");
    app::replaceNext(activeTab(), session->status(), "fox", "cat");
    EXPECT_EQ(text(activeTab()), "cat a cat b fox");

    app::findNext(activeTab(), session->status(), "fox");
    EXPECT_EQ(status(), "Found at line 1, column 13");
    activeTab().editor().setCaretQuietly(0);
    type("x");  // the text changed: the match shown no longer counts
    app::replaceNext(activeTab(), session->status(), "cat", "dog");
    EXPECT_EQ(text(activeTab()), "xdog a cat b fox");
}

TEST_F(FindReplace, ReplaceNextSkipsWhatItInsertedUntilItWraps) {
    openText("a-a");
    session->search().showReplace();
    ASSERT_EQ(dialogs->front().title, "Find and Replace");
    QWidget* content = dialogs->front().content;
    const QList<QLineEdit*> entries = content->findChildren<QLineEdit*>();
    entries.at(0)->setText("a");
    entries.at(1)->setText("aa");
    QPushButton* replaceNext = nullptr;
    for (QPushButton* button : content->findChildren<QPushButton*>()) {
        if (button->text() == "Replace Next") replaceNext = button;
    }
    ASSERT_NE(replaceNext, nullptr);
    for (const char* expected : {"aa-a", "aa-aa", "aaa-aa"}) {
        replaceNext->click();
        settle();
        EXPECT_EQ(text(activeTab()), expected);
        EXPECT_EQ(status(), "Replaced one occurrence");
    }
    EXPECT_TRUE(activeTab().isModified());
    EXPECT_EQ(tabLabels(), QStringList{"[doc.txt *]"});
    EXPECT_EQ(title(), QString::fromUtf8("doc.txt * \u2014 Quillet"));
    // Each replacement is one step of undo.
    activeTab().editor().undo();
    settle();
    EXPECT_EQ(text(activeTab()), "aa-aa");
    dialogs->answer(false);
}

TEST_F(FindReplace, ReplaceAllCountsAndNothingToReplaceLeavesTheTabClean) {
    openText("one two one\r\nthree one");
    app::replaceAll(activeTab(), session->status(), session->dialogs(), "missing", "x");
    EXPECT_EQ(status(), "Nothing to replace");
    app::replaceAll(activeTab(), session->status(), session->dialogs(), "", "x");
    EXPECT_EQ(status(), "Nothing to replace");
    EXPECT_FALSE(activeTab().isModified());

    app::findNext(activeTab(), session->status(), "two");
    app::replaceAll(activeTab(), session->status(), session->dialogs(), "one", "1");
    settle();  // the caret put back after the replacement is no move of the user's
    EXPECT_EQ(text(activeTab()), "1 two 1\r\nthree 1");
    EXPECT_EQ(status(), "Replaced 3 occurrence(s)");
    EXPECT_EQ(activeTab().findFrom(), 0);
    EXPECT_TRUE(activeTab().isModified());
    {
        const app::RecoveryEntry& entry = session->recovery().entryOf(activeTab());
        const std::shared_lock lock(entry.mutex);
        EXPECT_TRUE(entry.needed);
        EXPECT_TRUE(entry.stale);
    }
}

// Replace All and Replace Next are each one step of undo among the user's own, forward and
// back, through any number of whole-text replacements; an edit after Undo ends Redo.
TEST_F(FindReplace, ReplacementsAreStepsOfUndoAndRedoAmongTheUsersEdits) {
    openText("one two one");
    app::ByteEditor& editor = activeTab().editor();
    struct Step {
        const char* action;
        std::string expected;
    };
    const std::map<std::string, std::function<void()>> actions = {
        {"type X at the start", [&] { editor.setCaretQuietly(0), type("X"); }},
        {"type ! at the end", [&] { editor.setCaretQuietly(int64_t(editor.length())), type("!"); }},
        {"Replace All one by 1",
         [&] { app::replaceAll(activeTab(), session->status(), session->dialogs(), "one", "1"); }},
        {"Replace All two by 2",
         [&] { app::replaceAll(activeTab(), session->status(), session->dialogs(), "two", "2"); }},
        {"Replace Next 1 by one",
         [&] { app::replaceNext(activeTab(), session->status(), "1", "one"); }},
        {"Ctrl+Z", [&] { QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier); }},
        {"Ctrl+Y", [&] { QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier); }},
        {"Undo", [&] { editor.undo(); }},
        {"Redo", [&] { editor.redo(); }},
    };
    const std::vector<Step> steps = {
        {"type X at the start", "Xone two one"},
        {"Replace All one by 1", "X1 two 1"},
        {"type ! at the end", "X1 two 1!"},
        {"Replace All two by 2", "X1 2 1!"},
        {"Replace Next 1 by one", "Xone 2 1!"},
        {"Undo", "X1 2 1!"},
        {"Undo", "X1 two 1!"},
        {"Ctrl+Z", "X1 two 1"},
        {"Undo", "Xone two one"},
        {"Undo", "one two one"},
        {"Undo", "one two one"},  // nothing earlier
        {"Redo", "Xone two one"},
        {"Ctrl+Y", "X1 two 1"},
        {"Redo", "X1 two 1!"},
        {"Redo", "X1 2 1!"},
        {"Redo", "Xone 2 1!"},
        {"Redo", "Xone 2 1!"},  // nothing later
        {"Undo", "X1 2 1!"},
        {"Undo", "X1 two 1!"},
        {"Undo", "X1 two 1"},
        {"Undo", "Xone two one"},
        {"type X at the start", "XXone two one"},
        {"Redo", "XXone two one"},  // the replacements undone are gone
        {"Undo", "Xone two one"},
        {"Undo", "one two one"},
    };
    // Each change is announced as an edit, so the recovery file and the window follow it.
    const QSignalSpy edits(&activeTab(), &app::Document::edited);
    std::string before = text(activeTab());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        const qsizetype editsBefore = edits.count();
        actions.at(step.action)();
        settle();
        EXPECT_EQ(text(activeTab()), step.expected);
        EXPECT_EQ(edits.count() > editsBefore, step.expected != before);
        EXPECT_TRUE(activeTab().isModified());
        before = step.expected;
    }
}

// With word wrap on the view is counted in rows, which a new document has not got yet (and
// which making one through the loader must not take from the view): the line at the top
// stays at the top through Replace All, its Undo and its Redo.
TEST_F(FindReplace, TheLineAtTheTopOfAWrappedViewStaysThroughReplaceAllAndUndo) {
    using Sci = QsciScintillaBase;
    std::string content;
    for (int line = 0; line < 300; ++line) {
        for (int word = 0; word < 60; ++word)
            content += "word ";
        content += "\n";
    }
    openText(content);
    app::ByteEditor& editor = activeTab().editor();
    ASSERT_TRUE(waitFor([&] { return editor.SendScintilla(Sci::SCI_WRAPCOUNT, 299UL) > 1; }));
    // The caret on the top line, as after paging there: Undo shows the caret, which is in view.
    editor.setCaretQuietly(editor.lineStart(150));
    editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE,
                         editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, 150UL));
    const auto topLine = [&] {
        return editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                    editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    };
    ASSERT_EQ(topLine(), 150);
    const std::map<std::string, std::function<void()>> steps = {
        {"Replace All",
         [&] {
             app::replaceAll(activeTab(), session->status(), session->dialogs(), "word", "w0rd");
         }},
        {"Undo", [&] { editor.undo(); }},
        {"Redo", [&] { editor.redo(); }},
    };
    for (const char* step : {"Replace All", "Undo", "Redo"}) {
        SCOPED_TRACE(step);
        steps.at(step)();
        settle();
        EXPECT_EQ(topLine(), 150);
    }
    EXPECT_EQ(text(activeTab()).substr(0, 5), "w0rd ");
}

TEST_F(FindReplace, ReplaceAllInABigDocumentKeepsEveryOtherByte) {
    // Pieces of every size on their way into the new document: short runs between close
    // matches, and one run longer than any buffer on the way.
    std::string content;
    for (int i = 0; content.size() < (3u << 20); ++i)
        content += std::string("one\r\n\0\xFF", 7) + std::to_string(i) + (i % 3 == 0 ? "one" : "");
    content += std::string(2u << 20, 'z') + "one";
    openText(content);
    app::replaceAll(activeTab(), session->status(), session->dialogs(), "one", "1\n");
    const textops::ReplaceAllResult expected = textops::ReplaceAll(content, "one", "1\n");
    EXPECT_TRUE(text(activeTab()) == expected.text);
    EXPECT_EQ(status(), QString("Replaced %1 occurrence(s)").arg(expected.count));
}

// The caret stays on the text it was on and never inside a character: typing after the
// replacement shows where it went.
TEST_F(FindReplace, TheCaretFollowsItsTextAndStaysOnACharacterBoundary) {
    struct Case {
        const char* name;
        std::string text;
        int64_t caret;
        std::string needle, replacement;
        bool all;
        std::string typed;  // the text after typing X
    };
    const std::vector<Case> cases = {
        {"longer before the caret",
         "a\xC3\xA9"
         "bc",
         3, "a", "aa", false, "aa\xC3\xA9Xbc"},
        {"shorter before the caret",
         "aa\xC3\xA9"
         "bc",
         4, "aa", "a", false, "a\xC3\xA9Xbc"},
        {"caret at the match",
         "a\xC3\xA9"
         "bc",
         3, "b", "", false, "a\xC3\xA9Xc"},
        {"caret inside the match", "xabcx", 2, "abc", "Z", false, "xZXx"},
        {"Replace All before the caret",
         "a\xC3\xA9"
         "a\xC3\xA9"
         "b",
         6, "a", "aaa", true,
         "aaa\xC3\xA9"
         "aaa\xC3\xA9Xb"},
        {"Replace All leaves the offset inside a character", "ab\xC3\xA9", 1, "ab", "", true,
         "X\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(c.text);
        activeTab().editor().setCaretQuietly(c.caret);
        if (c.all) {
            app::replaceAll(activeTab(), session->status(), session->dialogs(), c.needle,
                            c.replacement);
        } else {
            app::replaceNext(activeTab(), session->status(), c.needle, c.replacement);
        }
        type("X");
        EXPECT_EQ(text(activeTab()), c.typed);
        app::closeTab(session->workspace(), session->dialogs(), session->workspace().activeIndex());
        dialogs->answer(true);
        settle();
    }
}

TEST_F(FindReplace, ReplaceAllRefusesAResultOverTheReadLimitAndChangesNothing) {
    const std::string content(300 << 10, 'a');
    openText(content);
    app::replaceAll(activeTab(), session->status(), session->dialogs(), "a",
                    std::string(1000, 'b'));  // 300 MB
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->dismiss().message,
              "The result of Replace All would be larger than the limit of 268435456 bytes");
    EXPECT_TRUE(text(activeTab()) == content);
    EXPECT_FALSE(activeTab().isModified());
}

}  // namespace
}  // namespace quillet::test

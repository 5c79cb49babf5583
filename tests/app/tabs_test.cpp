// The tab strip, the active tab, the title and the status line.
#include "app/commands/tabs.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QWheelEvent>
#include <filesystem>
#include <functional>

#include "app/commands/files.h"
#include "app/editor/byte_editor.h"
#include "base/utf8.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

using Tabs = EditorTest;

// A fresh session asks nothing and shows one untitled tab, bracketed because it is the active one.
TEST_F(Tabs, AFirstStartShowsOneUntitledTab) {
    EXPECT_EQ(title(), QString::fromUtf8("Untitled \u2014 Quillet"));
    EXPECT_EQ(tabLabels(), QStringList{"[Untitled]"});
    EXPECT_EQ(status(), "Untitled   Ln 1, Col 1");
    // 1050 by 720 where that fits in 90 % of the screen, centred on it.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // Each side is capped at 90 % of the free area: on a 1920 by 1040 area that is 1728 by 936, so
    // 1050 by 720 is used; on a 1000-wide area the width becomes 900.
    EXPECT_EQ(session->window().size(),
              QSize(std::min(1050, free.width() * 9 / 10), std::min(720, free.height() * 9 / 10)));
    // Up to 2 pixels, summed over x and y, are allowed for rounding when centring.
    EXPECT_LE((session->window().geometry().center() - free.center()).manhattanLength(), 2);
#ifndef _WIN32
    // The recovery folder is made owner-only, less what the umask removes: with a umask of 0200
    // this expects 0500.
    EXPECT_EQ(permissionBits(folder.file("Quillet/recovery")), 0700u & ~currentUmask());
#endif
    EXPECT_TRUE(dialogs->empty());
}

// "Start typing…" is a hint, not text: it is drawn in the palette's placeholder colour.
TEST_F(Tabs, ThePlaceholderUsesThePlaceholderColour) {
    const app::ByteEditor* editor = &activeTab().editor();
    const auto* placeholder = editor->viewport()->findChild<QLabel*>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), QString::fromUtf8("Start typing\u2026"));
    EXPECT_EQ(placeholder->palette().color(placeholder->foregroundRole()),
              editor->palette().color(QPalette::PlaceholderText));
    // This check makes sure the two colours differ, so the one above can't pass just because they
    // are equal.
    EXPECT_NE(placeholder->palette().color(placeholder->foregroundRole()),
              editor->palette().color(QPalette::Text));
}

TEST_F(Tabs, TypingMarksTheTabDirtyAndMovesTheCursor) {
    // Two characters leave the caret after them; the status line counts columns from 1, so it
    // shows Col 3.
    type("ab");
    EXPECT_TRUE(activeTab().isModified());
    EXPECT_EQ(tabLabels(), QStringList{"[Untitled *]"});
    EXPECT_EQ(title(), QString::fromUtf8("Untitled * \u2014 Quillet"));
    EXPECT_EQ(status(), "Untitled   Ln 1, Col 3");
    app::newDocument(session->workspace());
    settle();
    // The new document becomes active and takes the brackets; the old tab keeps its star.
    EXPECT_EQ(tabLabels(), (QStringList{"Untitled *", "[Untitled]"}));
}

// The column is counted on from where it was last counted; every kind of change before
// that point must make it count again.
TEST_F(Tabs, TheColumnFollowsEveryKindOfChange) {
    using Sci = QsciScintillaBase;
    app::ByteEditor& editor = activeTab().editor();
    // SCI_ADDTEXT inserts at the caret and moves the caret past what was inserted.
    const auto add = [&](std::string_view bytes) {
        editor.SendScintilla(Sci::SCI_ADDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.data());
    };
    const auto go = [&](long position) {
        editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
    };
    const auto end = [&] { editor.SendScintilla(Sci::SCI_DOCUMENTEND); };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"typing at the end",
         [&] {
             // The literal is split in two because "\xA9cd" would read c and d as further hex
             // digits of the escape.
             add("ab\xC3\xA9"
                 "cd");
         }},
        {"half a character", [&] { add("\xE2\x82"); }},
        {"its last byte", [&] { add("\xAC"); }},
        {"ASCII after it", [&] { add("xyz"); }},
        {"a character before the last count", [&] { go(1), add("\xC3\xA9"), end(); }},
        {"a byte deleted before it", [&] { go(0), editor.SendScintilla(Sci::SCI_CLEAR), end(); }},
        {"undo", [&] { editor.undo(), end(); }},
        {"redo", [&] { editor.redo(), end(); }},
        {"a quiet replacement at the start",
         [&] { editor.replaceRange(0, 2, "\xF0\x9F\x98\x80"), end(); }},
        {"a line break in the middle", [&] { go(4), add("\n"), end(); }},
        {"back on the first line", [&] { go(2); }},
    };
    for (const auto& step : steps) {
        step.change();
        const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
        // The expected column is found on its own: the start of the caret's line, then the code
        // points from there to the caret.
        const long lineStart = editor.SendScintilla(
            Sci::SCI_POSITIONFROMLINE,
            static_cast<unsigned long>(editor.SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                            static_cast<unsigned long>(caret))));
        // caretColumn counts from 0, so it must equal that code-point count exactly.
        EXPECT_EQ(editor.caretColumn(),
                  static_cast<int64_t>(countCodePoints(editor.copyRange(lineStart, caret))))
            << step.what;
    }
}

struct CloseCase {
    int active;
    int closed;
    QString nowActive;  // the name of the tab active afterwards
};

TEST_F(Tabs, ClosingFollowsTheNextActiveTabRules) {
    // Indices are 0-based over A, B, C. Closing B (1) while it is active makes C active; closing C
    // (2) while it is active falls back to B; closing A or C while B is active leaves B active.
    const CloseCase cases[] = {{1, 0, "[B]"}, {1, 2, "[B]"}, {1, 1, "[C]"}, {2, 2, "[B]"}};
    for (const CloseCase& item : cases) {
        // Each case starts a fresh session. The expected size of 2 after one close means A, B and
        // C are the only three tabs.
        session.reset();
        start(config::Default());
        for (const char* name : {"A", "B", "C"}) {
            writeAll(folder.file(name), name);
            session->files().openPath(folder.file(name));
        }
        settle();
        session->workspace().activate(item.active);
        app::closeTab(session->workspace(), session->dialogs(), item.closed);
        settle();
        EXPECT_EQ(session->workspace().size(), 2u);
        EXPECT_TRUE(tabLabels().contains(item.nowActive))
            << "active " << item.active << ", closed " << item.closed << ": "
            << tabLabels().join(",").toStdString();
    }
}

TEST_F(Tabs, ClosingADirtyTabAsksFirst) {
    type("x");
    const std::string recovery = session->recovery().filePath(activeTab());
    // A recovery snapshot is planted so the test can check that a refused close keeps it and an
    // accepted close removes it.
    writeAll(recovery, "snapshot");
    app::closeTab(session->workspace(), session->dialogs(), 0);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Unsaved changes");
    EXPECT_EQ(dialogs->front().message, "Close this tab and discard its unsaved changes?");
    dialogs->answer(false);
    EXPECT_EQ(text(activeTab()), "x");
    EXPECT_TRUE(std::filesystem::exists(recovery));

    app::closeTab(session->workspace(), session->dialogs(), 0);
    dialogs->answer(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(recovery));
    ASSERT_EQ(session->workspace().size(), 1u);
    // Closing the only tab leaves a new, empty untitled tab in its place.
    EXPECT_EQ(text(activeTab()), "");
    EXPECT_EQ(tabLabels(), QStringList{"[Untitled]"});
    EXPECT_EQ(title(), QString::fromUtf8("Untitled \u2014 Quillet"));
}

TEST_F(Tabs, OutOfRangeIndicesAreIgnored) {
    // With one tab, index 5 for activate, and -1 and 1 for closeTab, are all out of range.
    session->workspace().activate(5);
    app::closeTab(session->workspace(), session->dialogs(), -1);
    app::closeTab(session->workspace(), session->dialogs(), 1);
    EXPECT_EQ(session->workspace().size(), 1u);
    EXPECT_EQ(session->workspace().activeIndex(), 0);
}

class WindowKeys : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The keys belong to the window, and act only while it is the active one.
        session->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&session->window()));
    }
    void press(QKeyCombination key) {
        // The key goes to the focused widget, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        settle();
    }
};

// From the editor, the next and previous tab, going round; the text gets nothing typed,
// and the active tab is scrolled into the strip's view.
TEST_F(WindowKeys, SwitchTabsRoundAndKeepTheActiveTabInView) {
    // With the first tab, this makes 30 tabs, indexed 0 to 29, and the last one is active.
    for (int i = 0; i < 29; ++i)
        app::newDocument(session->workspace());
    settle();
    ASSERT_EQ(session->workspace().activeIndex(), 29);
    // Ctrl+Tab from 29 wraps to 0 and Ctrl+PageUp from 0 wraps to 29. Ctrl+Shift+Tab is reported
    // as Backtab, and both forms are checked.
    const struct {
        QKeyCombination key;
        int64_t active;
    } steps[] = {
        {Qt::ControlModifier | Qt::Key_Tab, 0},
        {Qt::ControlModifier | Qt::Key_PageDown, 1},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab, 0},
        {Qt::ControlModifier | Qt::Key_PageUp, 29},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Tab, 28},
        {Qt::ControlModifier | Qt::Key_Tab, 29},
        {Qt::ControlModifier | Qt::Key_Tab, 0},
    };
    const auto* strip = &session->view().tabStrip();
    const auto* viewport = strip->parentWidget();
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        press(step.key);
        EXPECT_EQ(session->workspace().activeIndex(), step.active);
        EXPECT_EQ(QApplication::focusWidget(), &activeTab().editor());
        const QWidget* tab = strip->tabOf(&activeTab());
        // The tab's rectangle, mapped into the viewport's coordinates, must lie wholly inside the
        // viewport.
        const QRect shown(tab->mapTo(viewport, QPoint(0, 0)), tab->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << shown.x() << " of " << strip->width();
    }
    // No key may have typed a tab character into any document.
    for (const app::Document* document : session->workspace().documents())
        EXPECT_EQ(document->editor().length(), 0u);
}

// Zoom is the window's: every tab alike, new ones too, kept in the settings file, which
// has no such key until the user first zooms.
TEST_F(WindowKeys, ZoomEveryTabAlikeAndRememberIt) {
    const std::string settingsFile = folder.file("Quillet/config.toml");
    const auto lineHeight = [](const app::Document& tab) {
        return tab.editor().SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
    };
    const long normal = lineHeight(activeTab());
    // Resetting a zoom that is already normal changes nothing, so no settings file is written.
    press(Qt::ControlModifier | Qt::Key_0);
    EXPECT_FALSE(std::filesystem::exists(settingsFile));

    // Ctrl+= and Ctrl++ each zoom in one step, giving 2.
    press(Qt::ControlModifier | Qt::Key_Equal);
    press(Qt::ControlModifier | Qt::Key_Plus);
    EXPECT_EQ(activeTab().editor().zoom(), 2);
    EXPECT_GT(lineHeight(activeTab()), normal);
    app::newDocument(session->workspace());
    settle();
    EXPECT_EQ(activeTab().editor().zoom(), 2);

    // Ctrl and the wheel, a notch at a time, or small turns of a touchpad adding up.
    const auto wheel = [&](int turned) {
        // The y angle delta is the turn: 120 is one wheel notch, and negative values zoom out.
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, turned),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(activeTab().editor().viewport(), &event);
        settle();
    };
    wheel(-120);
    EXPECT_EQ(activeTab().editor().zoom(), 1);
    // A 60 alone does nothing; the second 60 adds up to a notch and zooms in.
    wheel(60);
    EXPECT_EQ(activeTab().editor().zoom(), 1);
    wheel(60);
    EXPECT_EQ(activeTab().editor().zoom(), 2);
    press(Qt::ControlModifier | Qt::Key_Minus);
    for (const app::Document* document : session->workspace().documents())
        EXPECT_EQ(document->editor().zoom(), 1);
    // The zoom is now saved; resetting with Ctrl+0 below saves 0 rather than removing the key.
    EXPECT_EQ(config::Load(settingsFile).config.Zoom, 1);

    press(Qt::ControlModifier | Qt::Key_0);
    EXPECT_EQ(lineHeight(activeTab()), normal);
    EXPECT_EQ(config::Load(settingsFile).config.Zoom, 0);
}

// F3 looks again for what the Find dialog last looked for; with nothing looked for yet, it
// opens the dialog, empty.
TEST_F(WindowKeys, F3FindsNextAgain) {
    type("fox a fox");
    press(QKeyCombination(Qt::Key_F3));
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Find");
    // Text typed into the Find dialog's field is searched for once the dialog is answered with
    // yes.
    dialogs->front().content->findChild<QLineEdit*>()->setText("fox");
    dialogs->answer(true);
    settle();
    EXPECT_EQ(status(), "Found at line 1, column 1");
    press(QKeyCombination(Qt::Key_F3));
    // The second "fox" in "fox a fox" starts at the seventh character, and the next F3 wraps back
    // to column 1.
    EXPECT_EQ(status(), "Found at line 1, column 7");
    press(QKeyCombination(Qt::Key_F3));
    EXPECT_EQ(status(), "Found at line 1, column 1");
    // Once something has been searched for, F3 opens no dialog.
    EXPECT_TRUE(dialogs->empty());
}

}  // namespace
}  // namespace quillet::test

// The tab strip, the active tab, the title and the status line.
#include <QMenuBar>
#include <QScreen>
#include <functional>

#include "app/byte_editor.h"
#include "app/files.h"
#include "app/tab_strip.h"
#include "base/utf8.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

using Tabs = EditorTest;

TEST_F(Tabs, AFirstStartShowsOneUntitledTab) {
    EXPECT_EQ(title(), QString::fromUtf8("Untitled \u2014 Quillet"));
    EXPECT_EQ(tabLabels(), QStringList{"[Untitled]"});
    EXPECT_EQ(status(), "Untitled   Ln 1, Col 1");
    // 1050 by 720 where that fits in 90 % of the screen, centred on it.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(state->window->size(),
              QSize(std::min(1050, free.width() * 9 / 10), std::min(720, free.height() * 9 / 10)));
    EXPECT_LE((state->window->geometry().center() - free.center()).manhattanLength(), 2);
    EXPECT_EQ(permissionBits(folder.file("Quillet/recovery")), 0700u & ~currentUmask());
    EXPECT_TRUE(dialogs->empty());
}

// "Start typing…" is a hint, not text: it is drawn in the palette's placeholder colour.
TEST_F(Tabs, ThePlaceholderUsesThePlaceholderColour) {
    const app::ByteEditor* editor = activeTab().editor;
    const auto* placeholder = editor->viewport()->findChild<QLabel*>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), QString::fromUtf8("Start typing\u2026"));
    EXPECT_EQ(placeholder->palette().color(placeholder->foregroundRole()),
              editor->palette().color(QPalette::PlaceholderText));
    EXPECT_NE(placeholder->palette().color(placeholder->foregroundRole()),
              editor->palette().color(QPalette::Text));
}

TEST_F(Tabs, TypingMarksTheTabDirtyAndMovesTheCursor) {
    type("ab");
    EXPECT_TRUE(activeTab().dirty);
    EXPECT_EQ(tabLabels(), QStringList{"[Untitled *]"});
    EXPECT_EQ(title(), QString::fromUtf8("Untitled * \u2014 Quillet"));
    EXPECT_EQ(status(), "Untitled   Ln 1, Col 3");
    app::newDocument(*state);
    settle();
    EXPECT_EQ(tabLabels(), (QStringList{"Untitled *", "[Untitled]"}));
}

// The column is counted on from where it was last counted; every kind of change before
// that point must make it count again.
TEST_F(Tabs, TheColumnFollowsEveryKindOfChange) {
    using Sci = QsciScintillaBase;
    app::ByteEditor& editor = *activeTab().editor;
    const auto add = [&](std::string_view bytes) {
        editor.SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()),
                             bytes.data());
    };
    const auto go = [&](long position) {
        editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
    };
    const auto end = [&] { editor.SendScintilla(Sci::SCI_DOCUMENTEND); };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"typing at the end", [&] { add("ab\xC3\xA9" "cd"); }},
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
        const long lineStart = editor.SendScintilla(
            Sci::SCI_POSITIONFROMLINE,
            static_cast<unsigned long>(editor.SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                            static_cast<unsigned long>(caret))));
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
    const CloseCase cases[] = {{1, 0, "[B]"}, {1, 2, "[B]"}, {1, 1, "[C]"}, {2, 2, "[B]"}};
    for (const CloseCase& item : cases) {
        state.reset();
        start(config::Default());
        for (const char* name : {"A", "B", "C"}) {
            writeAll(folder.file(name), name);
            app::openPath(*state, folder.file(name));
        }
        settle();
        app::selectTab(*state, item.active);
        app::closeTab(*state, item.closed);
        settle();
        EXPECT_EQ(state->docs.size(), 2u);
        EXPECT_TRUE(tabLabels().contains(item.nowActive))
            << "active " << item.active << ", closed " << item.closed << ": "
            << tabLabels().join(",").toStdString();
    }
}

TEST_F(Tabs, ClosingADirtyTabAsksFirst) {
    type("x");
    const std::string recovery = app::recoveryFilePath(*state, activeTab());
    writeAll(recovery, "snapshot");
    app::closeTab(*state, 0);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Unsaved changes");
    EXPECT_EQ(dialogs->front().message, "Close this tab and discard its unsaved changes?");
    dialogs->answer(false);
    EXPECT_EQ(text(activeTab()), "x");
    EXPECT_TRUE(std::filesystem::exists(recovery));

    app::closeTab(*state, 0);
    dialogs->answer(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(recovery));
    ASSERT_EQ(state->docs.size(), 1u);
    EXPECT_EQ(text(activeTab()), "");
    EXPECT_EQ(tabLabels(), QStringList{"[Untitled]"});
    EXPECT_EQ(title(), QString::fromUtf8("Untitled \u2014 Quillet"));
}

TEST_F(Tabs, OutOfRangeIndicesAreIgnored) {
    app::selectTab(*state, 5);
    app::closeTab(*state, -1);
    app::closeTab(*state, 1);
    EXPECT_EQ(state->docs.size(), 1u);
    EXPECT_EQ(state->active, 0);
}

}  // namespace
}  // namespace quillet::test

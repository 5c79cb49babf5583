// Documents keep their bytes: what is opened is saved back exactly, edits change only
// what was typed, and copy and paste inside the editor move bytes unchanged.
#include <QApplication>
#include <QClipboard>

#include "app/files.h"
#include "app/tab_strip.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

const std::string kAwkward("utf8 \xC3\xA9 bad \xFF\xFE\r\nlone\rcr\r\nnul\0here\nend", 37);

using Documents = EditorTest;

TEST_F(Documents, AnOpenedFileIsSavedBackByteForByte) {
    const std::string path = folder.file("awkward.txt");
    writeAll(path, kAwkward);
    app::openPath(*state, path);
    settle();
    ASSERT_EQ(text(activeTab()), kAwkward);
    EXPECT_FALSE(activeTab().dirty);

    app::save(*state);
    EXPECT_EQ(readAll(path), kAwkward);
    EXPECT_EQ(status(), QString::fromUtf8("Saved atomically: " + path));

    // Typing at the end adds exactly what was typed.
    activeTab().editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    type("!");
    EXPECT_TRUE(activeTab().dirty);
    app::save(*state);
    EXPECT_EQ(readAll(path), kAwkward + "!");
}

TEST_F(Documents, CopyAndPasteKeepNulAndLineEnds) {
    const std::string path = folder.file("bytes.txt");
    writeAll(path, kAwkward);
    app::openPath(*state, path);
    settle();
    app::ByteEditor& editor = *activeTab().editor;
    editor.selectAllText();
    QTest::keySequence(&editor, QKeySequence::Copy);
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keySequence(&editor, QKeySequence::Paste);
    settle();
    EXPECT_EQ(text(activeTab()), kAwkward + kAwkward);

    editor.selectAllText();
    QTest::keySequence(&editor, QKeySequence::Cut);
    settle();
    EXPECT_EQ(text(activeTab()), "");
    QTest::keySequence(&editor, QKeySequence::Paste);
    settle();
    EXPECT_EQ(text(activeTab()), kAwkward + kAwkward);
}

TEST_F(Documents, TheGutterFollowsTheLineCountAndTheSetting) {
    EXPECT_EQ(app::lineCount(""), 1);
    EXPECT_EQ(app::lineCount("a\nb"), 2);
    EXPECT_EQ(app::lineCount("a\n"), 2);
    EXPECT_EQ(app::lineCount("\n\n"), 3);
    EXPECT_EQ(app::lineCount("a\r\rb"), 1);

    app::ByteEditor& editor = *activeTab().editor;
    const long narrow = editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL);
    EXPECT_GT(narrow, 0);
    std::string many;
    for (int i = 0; i < 1200; ++i)
        many += "line\n";
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(many.size()),
                         many.c_str());
    settle();
    EXPECT_EQ(editor.lineCount(), 1201);
    EXPECT_GT(editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), narrow);

    editor.setLineNumbersVisible(false);
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), 0);
}

TEST_F(Documents, UndoRightAfterOpeningChangesNothing) {
    const std::string path = folder.file("a.txt");
    writeAll(path, "content");
    app::openPath(*state, path);
    settle();
    activeTab().editor->undo();
    settle();
    EXPECT_EQ(text(activeTab()), "content");
    EXPECT_FALSE(activeTab().dirty);
}

TEST(RandomId, IsSixteenUrlSafeCharacters) {
    for (int i = 0; i < 50; ++i) {
        const std::string id = app::randomID();
        ASSERT_EQ(id.size(), 16u);
        for (char c : id) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << id;
        }
    }
}

// Enter inserts the document's own line ending, the first one it had when opened; the
// bytes already there stay as they were.
TEST_F(Documents, EnterInsertsTheLineEndingTheFileUses) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\nb\nc", "a\r\nb\nc\r\nx"},
        {"a\nb\r\nc", "a\nb\r\nc\nx"},
        {"a\rb", "a\rb\rx"},
        {"no line end", "no line end\nx"},
    };
    int file = 0;
    for (const auto& [content, expected] : cases) {
        const std::string path = folder.file("doc" + std::to_string(++file) + ".txt");
        writeAll(path, content);
        app::openPath(*state, path);
        settle();
        activeTab().editor->setCaretQuietly(static_cast<int64_t>(content.size()));
        QTest::keyClick(activeTab().editor, Qt::Key_Return);
        type("x");
        EXPECT_EQ(text(activeTab()), expected) << content;
    }
    app::newDocument(*state);
    type("new");
    QTest::keyClick(activeTab().editor, Qt::Key_Return);
    type("x");
    EXPECT_EQ(text(activeTab()), "new\nx");
}

}  // namespace
}  // namespace quillet::test

// Documents keep their bytes: what is opened is saved back exactly, edits change only
// what was typed, and copy and paste inside the editor move bytes unchanged.
#include <QApplication>
#include <QClipboard>

#include "app/commands/files.h"
#include "app/commands/tabs.h"
#include "app/model/document.h"
#include "base/file_read.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

const std::string kAwkward("utf8 \xC3\xA9 bad \xFF\xFE\r\nlone\rcr\r\nnul\0here\nend", 37);

using Documents = EditorTest;

TEST_F(Documents, AnOpenedFileIsSavedBackByteForByte) {
    const std::string path = folder.file("awkward.txt");
    writeAll(path, kAwkward);
    session->files().openPath(path);
    settle();
    ASSERT_EQ(text(activeTab()), kAwkward);
    EXPECT_FALSE(activeTab().isModified());

    session->files().save();
    EXPECT_EQ(readAll(path), kAwkward);
    EXPECT_EQ(status(), QString::fromUtf8("Saved atomically: " + path));

    // Typing at the end adds exactly what was typed.
    activeTab().editor().SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    type("!");
    EXPECT_TRUE(activeTab().isModified());
    session->files().save();
    EXPECT_EQ(readAll(path), kAwkward + "!");
}

TEST_F(Documents, CopyAndPasteKeepNulAndLineEnds) {
    const std::string path = folder.file("bytes.txt");
    writeAll(path, kAwkward);
    session->files().openPath(path);
    settle();
    app::ByteEditor& editor = activeTab().editor();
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

    app::ByteEditor& editor = activeTab().editor();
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
    session->files().openPath(path);
    settle();
    activeTab().editor().undo();
    settle();
    EXPECT_EQ(text(activeTab()), "content");
    EXPECT_FALSE(activeTab().isModified());
}

// The hint for an empty text shows only while the text is empty, also in an editor that was
// filled before it was ever shown (a restored tab) and shown at the size it already had.
TEST_F(Documents, TheHintForAnEmptyTextShowsOnlyOverAnEmptyText) {
    const auto fill = [](std::string_view bytes) {
        return [bytes](app::DocumentBuilder& built) { return built.append(bytes); };
    };
    std::unique_ptr<app::Document> restored(*app::Document::filled("id", "", 5, fill("hello")));
    app::ByteEditor& editor = restored->editor();
    editor.resize(400, 300);
    editor.show();
    settle();
    const QLabel* hint = editor.viewport()->findChild<QLabel*>();
    EXPECT_FALSE(hint->isVisible());
    ASSERT_TRUE(restored->refill(0, fill("")));
    EXPECT_TRUE(hint->isVisible());
    ASSERT_TRUE(restored->refill(1, fill("x")));
    EXPECT_FALSE(hint->isVisible());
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

// A big file is read straight into the document's buffer, a piece at a time, while another
// thread readies the pages ahead: every byte must land in order, and every line where it
// starts, including a CR LF cut in two by the pieces.
TEST_F(Documents, ABigFileLoadsEveryByteAndEveryLineInPlace) {
    std::string content;
    for (size_t line = 0; content.size() < (34u << 20); ++line) {
        content += std::to_string(line * 7919) + (line % 5 == 0 ? " \xFF\r\n" : " text\n");
        const size_t mebibyte = size_t{1} << 20;
        if (content.size() % mebibyte > mebibyte - 80) {
            content.resize(content.size() / mebibyte * mebibyte + mebibyte - 1, '.');
            content += "\r\n";
        }
    }
    const std::string path = folder.file("big.txt");
    writeAll(path, content);
    session->files().openPath(path);
    settle();
    ASSERT_TRUE(text(activeTab()) == content);

    const app::ByteEditor& editor = activeTab().editor();
    unsigned long line = 0;
    for (size_t at = 0; at != std::string::npos;
         at = content.find('\n', at), at += at != std::string::npos) {
        ASSERT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line),
                  static_cast<long>(at))
            << "line " << line;
        ++line;
    }
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT), static_cast<long>(line));
}

// The size a file had when opened is only a hint: bytes added after it are read too, though
// the buffer must grow for them; a big file is read ahead on a second thread up to the size
// it had, and the rest as a small file is.
TEST_F(Documents, AFileThatGrowsAfterItIsOpenedIsReadToItsEnd) {
    for (const size_t openedSize : {size_t{20}, size_t{9} << 20}) {
        const std::string path = folder.file("growing.txt");
        std::string grown;
        for (int i = 0; grown.size() < openedSize; ++i)
            grown += "line " + std::to_string(i) + "\n";
        grown.resize(openedSize);
        writeAll(path, grown);
        Result<ChunkedReader> reader = ChunkedReader::open(path, size_t{1} << 30);
        ASSERT_TRUE(reader);
        for (int i = 0; grown.size() < openedSize + (300u << 10); ++i)
            grown += "line " + std::to_string(i) + " added later\r\n";
        writeAll(path, grown);

        ASSERT_TRUE(activeTab().refill(reader->sizeHint(), app::fillFrom(*reader)));
        EXPECT_TRUE(text(activeTab()) == grown) << openedSize;
        EXPECT_EQ(activeTab().editor().SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT),
                  static_cast<long>(std::count(grown.begin(), grown.end(), '\n')) + 1);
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
        session->files().openPath(path);
        settle();
        activeTab().editor().setCaretQuietly(static_cast<int64_t>(content.size()));
        QTest::keyClick(&activeTab().editor(), Qt::Key_Return);
        type("x");
        EXPECT_EQ(text(activeTab()), expected) << content;
    }
    app::newDocument(session->workspace());
    type("new");
    QTest::keyClick(&activeTab().editor(), Qt::Key_Return);
    type("x");
    EXPECT_EQ(text(activeTab()), "new\nx");
}

}  // namespace
}  // namespace quillet::test

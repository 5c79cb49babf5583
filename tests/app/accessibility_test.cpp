// What assistive technology reads and changes through the editor's accessible interface.
// Its offsets are UTF-16 code units over a document that may hold anything: the table
// below pins down how every kind of byte sequence counts, and the events carry the same
// offsets as the queries.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/files.h"
#include "app/commands/tabs.h"
#include "app/editor/announcements.h"
#include "app/editor/byte_editor.h"
#include "app/editor/code_units.h"
#include "app/editor/editor_accessibility.h"
#include "base/utf8.h"
#include "editor_fixture.h"

namespace quillet::test {
namespace {

using Sci = QsciScintillaBase;

// One kind of byte sequence with the UTF-16 text it must read as; name labels failures.
struct Piece {
    const char* name;
    std::string bytes;
    std::u16string shown;  // what assistive technology reads for them
};

// Pieces of one document, each followed by a line end of its own.
const std::vector<Piece> kPieces = {
    {"ASCII", "plain", u"plain"},
    {"empty line", "", u""},
    {"two bytes", "caf\xC3\xA9", u"caf\u00E9"},
    {"three bytes", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
    {"four bytes", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    {"stray byte", "x\xFFy", u"x\uFFFDy"},
    {"cut sequence", "\xE2\x82!", u"\uFFFD\uFFFD!"},
    {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"cut at the end", "\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},
};

QString qs(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QAccessibleInterface* accessible(app::ByteEditor& editor) {
    return QAccessible::queryAccessibleInterface(&editor);
}

// Each piece with a CR LF after it, the last without a line end.
void fill(app::ByteEditor& editor, std::string& bytes, std::u16string& shown,
          std::vector<std::pair<int64_t, int64_t>>& starts) {
    // starts records where each piece begins as a byte position and as a UTF-16 offset, e.g. café
    // starts at byte 9 and unit 9, and the next piece at byte 16 and unit 15, since é takes two
    // bytes but one unit.
    for (size_t i = 0; i < kPieces.size(); ++i) {
        const bool last = i + 1 == kPieces.size();
        starts.emplace_back(static_cast<int64_t>(bytes.size()), static_cast<int64_t>(shown.size()));
        bytes += kPieces[i].bytes + (last ? "" : "\r\n");
        shown += kPieces[i].shown + (last ? u"" : u"\r\n");
    }
    editor.editAsUser(0, 0, bytes);
}

TEST(CodeUnits, EveryKindOfByteCountsAsItIsShownBothWays) {
    app::ByteEditor editor;
    std::string bytes;
    std::u16string shown;
    std::vector<std::pair<int64_t, int64_t>> starts;
    fill(editor, bytes, shown, starts);

    EXPECT_EQ(app::codeUnitCount(editor), static_cast<int64_t>(shown.size()));
    EXPECT_EQ(app::textOfBytes(bytes), qs(shown));
    for (size_t i = 0; i < kPieces.size(); ++i) {
        SCOPED_TRACE(kPieces[i].name);
        // Pieces hold no line ends themselves, so piece i is line i of the document.
        const auto [byte, unit] = starts[i];
        // Scintilla's own line index counts as we do.
        EXPECT_EQ(
            editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(i),
                                 static_cast<long>(Sci::SC_LINECHARACTERINDEX_UTF16)),
            unit);
        EXPECT_EQ(app::codeUnitsIn(kPieces[i].bytes),
                  static_cast<int64_t>(kPieces[i].shown.size()));
        // Every step along the piece and its line end maps both ways.
        const std::string line = kPieces[i].bytes + "\r\n";
        // The last piece has no CR LF in the document although `line` adds one; the break below
        // stops at the document's end.
        int64_t offset = unit;
        for (size_t at = 0; at < line.size();) {
            const Utf8Step step = decodeUtf8(line, at);
            const int64_t position = byte + static_cast<int64_t>(at);
            EXPECT_EQ(app::codeUnitOffset(editor, position), offset) << "byte " << at;
            EXPECT_EQ(app::bytePosition(editor, offset), position) << "byte " << at;
            // Only a valid four-byte sequence lies beyond the Basic Multilingual Plane and takes a
            // surrogate pair; every other step, invalid ones included, is one unit, as the shown
            // texts with one U+FFFD per stray byte require.
            const int64_t units = step.valid && step.length == 4 ? 2 : 1;
            // Between the halves of a surrogate pair is the character's start.
            if (units == 2) {
                EXPECT_EQ(app::bytePosition(editor, offset + 1), position);
            }
            offset += units;
            at += step.length;
            if (position + static_cast<int64_t>(step.length) >= static_cast<int64_t>(bytes.size()))
                break;
        }
    }
    // The end maps both ways, and an offset five units past the end comes back as the byte length.
    EXPECT_EQ(app::codeUnitOffset(editor, static_cast<int64_t>(bytes.size())),
              static_cast<int64_t>(shown.size()));
    EXPECT_EQ(app::bytePosition(editor, static_cast<int64_t>(shown.size()) + 5),
              static_cast<int64_t>(bytes.size()));

    // The text interface reads the same, whole or in part.
    QAccessibleTextInterface* text = accessible(editor)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), static_cast<int>(shown.size()));
    EXPECT_EQ(text->text(0, text->characterCount()), qs(shown));
    // Piece 4 is a, the emoji and z: four units, the emoji's two halves in the middle, so the
    // range is exactly that piece.
    const auto [fourBytes, fourUnits] = starts[4];
    (void)fourBytes;
    EXPECT_EQ(text->text(static_cast<int>(fourUnits), static_cast<int>(fourUnits) + 4),
              qs(u"a\U0001F600z"));
}

TEST(CodeUnits, TheIndexFollowsEditsAndExistsOnlyWhileAsked) {
    app::ByteEditor editor;
    const auto index = [&] { return editor.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX); };
    // Bytes: é at 0 and 1, t at 2, é at 3 and 4, LF at 5, the emoji from 6 to 9.
    editor.editAsUser(0, 0, "\xC3\xA9t\xC3\xA9\n\xF0\x9F\x98\x80");
    // No index exists until an offset is asked for.
    EXPECT_EQ(index(), Sci::SC_LINECHARACTERINDEX_NONE);
    EXPECT_EQ(app::codeUnitOffset(editor, 6), 4);  // é t é LF
    EXPECT_EQ(app::codeUnitOffset(editor, 7), 6);  // inside the emoji: all of it before
    EXPECT_EQ(index(), Sci::SC_LINECHARACTERINDEX_UTF16);

    // A stray byte completed into a character by an insertion counts once.
    editor.editAsUser(0, 0, "\xFF");
    editor.editAsUser(0, 1, "\xE2\x82");
    editor.editAsUser(2, 2, "\xAC");  // "€"
    // The stray byte was replaced by two bytes of the euro sign and the third completed it, giving
    // € é t é LF emoji: byte 9, the emoji's start, lies after five units, and the whole holds
    // seven.
    EXPECT_EQ(app::codeUnitOffset(editor, 9), 5);
    EXPECT_EQ(app::codeUnitCount(editor), 7);

    // Dropping the index returns the editor to its state before any query.
    app::dropCodeUnitIndex(editor);
    EXPECT_EQ(index(), Sci::SC_LINECHARACTERINDEX_NONE);
}

class AccessibleEditor : public EditorTest {
  protected:
    app::ByteEditor& editor() { return activeTab().editor(); }
    QAccessibleTextInterface* text() { return accessible(editor())->textInterface(); }
    void put(std::string_view bytes) {
        // Replaces everything from 0 to the current end, so a test holds just what it puts.
        editor().editAsUser(0, static_cast<int64_t>(editor().length()), bytes);
        settle();
    }
};

// offset is in UTF-16 units; at, before and after are what the text interface must return around
// it for that boundary.
struct BoundaryCase {
    QAccessible::TextBoundaryType boundary;
    int offset;
    QString at, before, after;
};

TEST_F(AccessibleEditor, TextAroundAnOffsetByEachBoundary) {
    // "é" is one unit, the emoji two; lines end in CR LF.
    put("Caf\xC3\xA9 au lait. Ver\xF0\x9F\x98\x80 bon!\r\nNext line\r\nEnd");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const std::vector<BoundaryCase> cases = {
        {QAccessible::CharBoundary, 3, QString::fromUtf16(u"\u00E9"), "f", " "},
        {QAccessible::CharBoundary, 17, emoji, "r", " "},
        {QAccessible::CharBoundary, 18, emoji, "r", " "},  // inside the pair: the character
        {QAccessible::WordBoundary, 1, QString::fromUtf16(u"Caf\u00E9 "), "", "au "},
        {QAccessible::WordBoundary, 6, "au ", QString::fromUtf16(u"Caf\u00E9 "), "lait"},
        {QAccessible::WordBoundary, 10, "lait", "au ", ". "},
        {QAccessible::SentenceBoundary, 12, "Caf\u00E9 au lait. ", "", "Ver" + emoji + " bon!\r\n"},
        {QAccessible::SentenceBoundary, 16, "Ver" + emoji + " bon!\r\n",
         QString::fromUtf16(u"Caf\u00E9 au lait. "), "Next line\r\n"},
        {QAccessible::LineBoundary, 30, "Next line\r\n",
         "Caf\u00E9 au lait. Ver" + emoji + " bon!\r\n", "End"},
        {QAccessible::ParagraphBoundary, 41, "End", "Next line\r\n", ""},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "boundary " << c.boundary << " at " << c.offset);
        int start = -1;
        int end = -1;
        const QString at = text()->textAtOffset(c.offset, c.boundary, &start, &end);
        EXPECT_EQ(at, c.at);
        // The range reported through start and end must give back the same text, so ranges and
        // strings cannot drift apart.
        EXPECT_EQ(text()->text(start, end), at);
        const QString before = text()->textBeforeOffset(c.offset, c.boundary, &start, &end);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(text()->text(start, end), before);
        const QString after = text()->textAfterOffset(c.offset, c.boundary, &start, &end);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(text()->text(start, end), after);
    }
}

TEST_F(AccessibleEditor, CaretSelectionAndEditsGoThroughTheDocument) {
    const std::string path = folder.file("notes.txt");
    {
        // Written in binary mode so the stray 0xFF and the CR LF reach the file unchanged.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("gr\xC3\xBC\xC3\x9F\xFF\r\nzwei", file);
        std::fclose(file);
    }
    session->files().openPath(path);
    // 13 bytes: g, r, two for ü, two for ß, the stray byte, CR LF and zwei; as text they are 11
    // units.
    ASSERT_TRUE(waitFor([&] { return editor().length() == 13; }));

    text()->setCursorPosition(4);  // after "grüß"
    EXPECT_EQ(editor().caretPosition(), 6);
    EXPECT_EQ(text()->cursorPosition(), 4);
    // Units 2 up to 5 are ü, ß and the U+FFFD shown for the stray byte, bytes 2 up to 7.
    text()->setSelection(0, 2, 5);
    int start = -1;
    int end = -1;
    ASSERT_EQ(text()->selectionCount(), 1);
    text()->selection(0, &start, &end);
    EXPECT_EQ(text()->text(start, end), QString::fromUtf16(u"\u00FC\u00DF\uFFFD"));
    text()->removeSelection(0);
    EXPECT_EQ(text()->selectionCount(), 0);

    // Edits are the user's: undoable, marking the tab, and saved byte for byte around them.
    QAccessibleEditableTextInterface* edit = accessible(editor())->editableTextInterface();
    ASSERT_NE(edit, nullptr);
    edit->insertText(7, QString::fromUtf16(u"\u00E9"));  // after CR LF
    edit->replaceText(0, 2, "Gr");
    // Removes the last unit, the final i.
    edit->deleteText(text()->characterCount() - 1, text()->characterCount());
    settle();
    EXPECT_TRUE(activeTab().isModified());
    session->files().save();
    std::string saved;
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        char buffer[64];
        saved.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    // The stray byte and the CR LF come back exactly as read, around the three edits.
    EXPECT_EQ(saved, "Gr\xC3\xBC\xC3\x9F\xFF\r\n\xC3\xA9zwe");
    // One undo restores only the deleted i; the insertion and the replacement stay.
    editor().undo();
    EXPECT_EQ(text()->text(0, text()->characterCount()),
              QString::fromUtf16(u"Gr\u00FC\u00DF\uFFFD\r\n\u00E9zwei"));
}

TEST_F(AccessibleEditor, CharacterRectanglesAndPointsAgree) {
    // Units: é 2, U+FFFD 3, tab 4, z 5, the second line starts at 8, 中 is 15.
    put("ab\xC3\xA9\xFF\tz\r\nsecond \xE4\xB8\xAD line");
    session->window().resize(800, 600);
    settle();
    for (const int offset : {0, 2, 3, 4, 5, 8, 15, 16}) {
        SCOPED_TRACE(offset);
        const QRect box = text()->characterRect(offset);
        EXPECT_GT(box.width(), 0);
        EXPECT_GT(box.height(), 0);
        // The center of each character's box maps back to that offset, multi-byte, invalid and tab
        // characters included.
        EXPECT_EQ(text()->offsetAtPoint(box.center()), offset);
    }
    // Rows go down the screen.
    EXPECT_GT(text()->characterRect(8).top(), text()->characterRect(0).top());
}

struct Announced {
    QAccessible::Event type;
    int offset;
    QString text;
    int selectionEnd = -1;
};

// Where record writes; set only while an Announcements test runs, so events outside one are
// dropped.
std::vector<Announced>* announced = nullptr;

// Keeps only the four kinds of event the tests look at; selectionEnd stays -1 except for selection
// changes.
void record(QAccessibleEvent* event) {
    if (announced == nullptr) return;
    switch (event->type()) {
        case QAccessible::TextInserted: {
            auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            announced->push_back(
                {event->type(), inserted->changePosition(), inserted->textInserted()});
            break;
        }
        case QAccessible::TextRemoved: {
            auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            announced->push_back(
                {event->type(), removed->changePosition(), removed->textRemoved()});
            break;
        }
        case QAccessible::TextCaretMoved:
            announced->push_back({event->type(),
                                  static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(),
                                  {}});
            break;
        case QAccessible::TextSelectionChanged: {
            auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            announced->push_back(
                {event->type(), selection->selectionStart(), {}, selection->selectionEnd()});
            break;
        }
        default:
            break;
    }
}

class Announcements : public AccessibleEditor {
  protected:
    void SetUp() override {
        AccessibleEditor::SetUp();
        // The vector is in place before the sink is installed and assistive technology turns
        // active, and TearDown undoes these steps in reverse, so record never writes into events
        // after it is gone.
        announced = &events;
        app::setAnnouncementSink(record);
        QAccessible::setActive(true);
    }
    void TearDown() override {
        QAccessible::setActive(false);
        app::setAnnouncementSink(nullptr);
        announced = nullptr;
        AccessibleEditor::TearDown();
    }
    std::vector<Announced> of(QAccessible::Event type) const {
        std::vector<Announced> found;
        for (const Announced& event : events)
            if (event.type == type) found.push_back(event);
        return found;
    }
    std::vector<Announced> events;
};

TEST_F(Announcements, ChangesAndCaretMovesCarryCodeUnitOffsets) {
    // Units: the emoji 0 and 1, U+FFFD 2, é 3, CR 4; byte 7 is the CR, unit 4.
    put("\xF0\x9F\x98\x80\xFF\xC3\xA9\r\n");
    editor().setCaretQuietly(7);  // before the CR
    // Drops what put raised, so only the keys below are counted.
    events.clear();

    type("x");
    QTest::keyClick(&editor(), Qt::Key_Backspace);
    QTest::keyClick(&editor(), Qt::Key_Backspace);
    settle();
    const std::vector<Announced> inserted = of(QAccessible::TextInserted);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].offset, 4);
    EXPECT_EQ(inserted[0].text, "x");
    const std::vector<Announced> removed = of(QAccessible::TextRemoved);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].offset, 4);
    EXPECT_EQ(removed[0].text, "x");
    // The second Backspace removes é, one unit back at 3, although it is two bytes.
    EXPECT_EQ(removed[1].offset, 3);
    EXPECT_EQ(removed[1].text, QString::fromUtf16(u"\u00E9"));
    ASSERT_FALSE(of(QAccessible::TextCaretMoved).empty());
    EXPECT_EQ(of(QAccessible::TextCaretMoved).back().offset, 3);

    events.clear();
    // Shift+Left from unit 3 selects the U+FFFD back to 2, and the caret follows to 2.
    QTest::keyClick(&editor(), Qt::Key_Left, Qt::ShiftModifier);
    settle();
    ASSERT_FALSE(of(QAccessible::TextSelectionChanged).empty());
    EXPECT_EQ(of(QAccessible::TextSelectionChanged).back().offset, 2);
    EXPECT_EQ(of(QAccessible::TextSelectionChanged).back().selectionEnd, 3);
    EXPECT_EQ(of(QAccessible::TextCaretMoved).back().offset, 2);
}

TEST_F(Announcements, NothingIsCountedOnceNoAssistiveTechnologyIsLeft) {
    put("abc");
    EXPECT_EQ(text()->characterCount(), 3);
    // Turning assistive technology off drops the index built for characterCount, and later edits
    // raise no events.
    QAccessible::setActive(false);
    EXPECT_EQ(editor().SendScintilla(Sci::SCI_GETLINECHARACTERINDEX),
              Sci::SC_LINECHARACTERINDEX_NONE);
    events.clear();
    type("d");
    EXPECT_TRUE(events.empty());
}

TEST_F(AccessibleEditor, TabsAndTheStatusLineSayWhatTheyShow) {
    // The new document makes a second tab; typing marks it modified while the first stays
    // unmarked.
    app::newDocument(session->workspace());
    type("x");
    const auto names = session->view().tabStrip().findChildren<QPushButton*>("tabName");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1]->accessibleName(), "Untitled");
    EXPECT_EQ(names[1]->accessibleDescription(), "Unsaved changes");
    EXPECT_EQ(names[0]->accessibleDescription(), "");

    // QLabel announces the change of its name to assistive technology.
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(&session->view().statusLine());
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    session->status().set(QString("Saved notes.txt"));
    EXPECT_EQ(status->text(QAccessible::Name), "Saved notes.txt");
}

}  // namespace
}  // namespace quillet::test

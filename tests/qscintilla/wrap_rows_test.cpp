// Word wrap decides that a line is one row without laying it out when its width is known
// to fit. It must decide as the layout does: the same lines, wrapped in a document
// without styles (which takes the shortcut) and in one with styles (which lays out every
// line), must get the same number of rows.
#include <QCoreApplication>
#include <QFontDatabase>
#include <QScrollBar>
#include <QSignalSpy>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

#include "fixed_pitch_font.h"

namespace quillet::test {
namespace {

using Sci = QsciScintillaBase;

std::vector<std::string> linesAroundTheWrapWidth(int columns) {
    std::vector<std::string> lines = {"", "short", "\tindented once", "\t\t\ttabs\tbetween\twords"};
    // The column count is rounded from a fractional advance: reach well below it.
    for (int length = columns * 8 / 10; length <= columns + 2; ++length) {
        lines.push_back(std::string(static_cast<size_t>(length), 'm'));
        std::string words;
        while (static_cast<int>(words.size()) < length)
            words += "word ";
        lines.push_back(words.substr(0, static_cast<size_t>(length)));
        // Two bytes, one column each.
        std::string accented;
        for (int i = 0; i < length; ++i)
            accented += "\xC3\xA9";
        lines.push_back(accented);
        lines.push_back(std::string(static_cast<size_t>(length - 8), 'x') + "\t1234567");
    }
    lines.push_back("wide \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E characters");
    lines.push_back(std::string(static_cast<size_t>(columns) * 3, 'z'));
    return lines;
}

void prepare(Sci& editor, const QFont& font, bool withStyles) {
    if (!withStyles) {
        const long document = editor.SendScintilla(
            Sci::SCI_CREATEDOCUMENT, 0UL, static_cast<long>(Sci::SC_DOCUMENTOPTION_STYLES_NONE));
        editor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
        editor.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
    }
    editor.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    const QByteArray family = font.family().toUtf8();
    editor.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT, family.constData());
    editor.SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_DEFAULT, 1050L);
    editor.SendScintilla(Sci::SCI_STYLECLEARALL);
    editor.SendScintilla(Sci::SCI_SETTABWIDTH, 4);
    editor.SendScintilla(Sci::SCI_SETMARGINWIDTHN, 1, 0L);
    editor.resize(600, 400);
    editor.show();
}

// The rows wrapping gave a line (SCI_WRAPCOUNT would lay the line out again).
long rows(Sci& editor, size_t line) {
    return editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line + 1)) -
           editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
}

// Puts the text in, then turns word wrap on, as the editor does after loading.
void appendWrapped(Sci& editor, std::string_view text) {
    editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    editor.SendScintilla(Sci::SCI_SETWRAPMODE, Sci::SC_WRAP_WORD);
}

// Lets idle time wrap, a chunk of lines at each turn.
void runIdleTime(int turns = 500) {
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents();
}

TEST(WrapRows, LinesKnownToFitWrapAsTheLayoutWrapsThem) {
    const QFont font = fixedPitchFont();
    Sci plain;
    Sci styled;
    prepare(plain, font, false);
    prepare(styled, font, true);
    const long width = plain.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, "m");
    ASSERT_GT(width, 0);
    const int columns = plain.viewport()->width() / static_cast<int>(width);

    const std::vector<std::string> lines = linesAroundTheWrapWidth(columns);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    for (Sci* editor : {&plain, &styled}) {
        appendWrapped(*editor, text);
        // Wraps every line now rather than in idle time.
        editor->SendScintilla(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(lines.size()));
    }

    int wrapped = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        EXPECT_EQ(rows(plain, line), rows(styled, line))
            << "line " << line << ": \"" << lines[line].substr(0, 40) << "\"";
        wrapped += rows(styled, line) > 1;
    }
    // The table reaches past the wrap width, or it would not test the boundary.
    EXPECT_GT(wrapped, 4);
}

// Lines of several rows are wrapped from positions measured without a layout where every
// run can be, and must break where the layout breaks them: after the last space or tab that
// fits, inside a word longer than a row, with a tab or a double space at the edge. Characters
// shown as representations (C1 controls, the line separator) and runs BreakFinder divides
// take the layout. Wrapped in idle time, as a document is after it opens, the scroll bar's
// range follows every row though the lines below the window are not painted again.
TEST(WrapRows, LinesOfManyRowsWrapAsTheLayoutWrapsThem) {
    const QFont font = fixedPitchFont();
    std::vector<std::string> lines;
    const std::vector<std::string> words = {
        "a",     "word", "caf\xC3\xA9", "\xCE\xA9mega", "\xE6\x97\xA5\xE6\x9C\xAC",
        "{}();", "x",    "\t",          "  ",           "long-hyphenated-word"};
    for (size_t seed = 0; seed < 120; ++seed) {
        std::string line;
        const size_t length = 20 + seed * 7 % 260;
        for (size_t i = seed; line.size() < length; i = i * 31 + 7) {
            line += words[i % words.size()];
            if (i % 3 != 0) line += ' ';
        }
        lines.push_back(line);
    }
    lines.push_back(std::string(250, 'w'));
    lines.push_back(std::string(80, 'w') + " " + std::string(200, 'v'));
    // Shown as boxes several columns wide: a line of them is many more rows than its glyphs.
    std::string represented;
    for (int i = 0; i < 40; ++i)
        represented += i % 2 ? " \xC2\x85" : " \xE2\x80\xA8";
    lines.push_back(represented);
    std::string divided;
    while (divided.size() < 700)
        divided += "a run long enough to be divided ";
    lines.push_back(divided);
    // Many times over, so that idle time wraps it in several chunks.
    constexpr size_t copies = 40;
    std::string text;
    for (size_t copy = 0; copy < copies; ++copy)
        for (const std::string& line : lines)
            text += line + "\n";

    for (const int width : {600, 437, 253}) {
        Sci plain;
        Sci styled;
        prepare(plain, font, false);
        prepare(styled, font, true);
        for (Sci* editor : {&plain, &styled}) {
            editor->resize(width, 300);
            appendWrapped(*editor, text);
        }
        // Idle time wraps the lines, a chunk at a time, below the window.
        runIdleTime();
        int wrapped = 0;
        for (size_t line = 0; line < copies * lines.size(); ++line) {
            const std::string& shown = lines[line % lines.size()];
            ASSERT_EQ(rows(plain, line), rows(styled, line))
                << "width " << width << ", line " << line << ": \"" << shown.substr(0, 40) << "\"";
            wrapped += rows(styled, line) > 2;
        }
        EXPECT_GT(wrapped, 20 * static_cast<int>(copies)) << "width " << width;
        // Every row, the empty one after the last line break included, less a page.
        const long allRows =
            plain.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE,
                                static_cast<unsigned long>(copies * lines.size())) +
            1;
        EXPECT_EQ(plain.verticalScrollBar()->maximum(),
                  allRows - plain.SendScintilla(Sci::SCI_LINESONSCREEN))
            << "width " << width;
    }
}

// The first line that wraps into more than one row builds the table of display lines for
// every line of the document at once. In a document of many thousands of lines, every
// line must still start at the row its predecessors' rows say, and each row lead back to
// its line.
TEST(WrapRows, EveryLineOfABigDocumentStartsAtTheRowItsPredecessorsEndAt) {
    constexpr size_t kLines = 10000;
    constexpr size_t kLongEvery = 997;
    std::string text;
    for (size_t line = 0; line < kLines; ++line)
        text += (line % kLongEvery == 5 ? std::string(300, 'w') : "line " + std::to_string(line)) +
                "\n";
    Sci editor;
    prepare(editor, fixedPitchFont(), false);
    appendWrapped(editor, text);
    runIdleTime();

    const long longRows = rows(editor, 5);
    ASSERT_GT(longRows, 1);
    long row = 0;
    for (size_t line = 0; line < kLines; ++line) {
        const auto at = static_cast<unsigned long>(line);
        ASSERT_EQ(editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, at), row) << "line " << line;
        ASSERT_EQ(
            editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(row)),
            static_cast<long>(line));
        row += line % kLongEvery == 5 ? longRows : 1;
    }
}

// Idle time wraps the lines near the view only; a line further away counts as one row
// until it is shown, or until the caret or the view comes near it. Every line must still
// have its rows once shown, also after lines were removed and added above those waiting.
TEST(WrapRows, FarLinesWaitForTheViewAndEveryLineShownHasItsRows) {
    // More than idle time wraps beyond the view, and another as many after them.
    constexpr size_t kLines = 260000;
    Sci editor;
    prepare(editor, fixedPitchFont(), false);
    editor.resize(250, 300);
    // Lines of several rows: the view placed as if they were one row each would leave the
    // caret below the window.
    const long advance = editor.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, "w");
    const std::string severalRows(static_cast<size_t>(editor.viewport()->width() / advance) * 5 / 2,
                                  'w');
    std::string text;
    text.reserve(kLines * (severalRows.size() + 1));
    for (size_t line = 0; line < kLines; ++line)
        text += severalRows + "\n";
    appendWrapped(editor, text);
    runIdleTime();
    const long rowsEach = rows(editor, 0);
    ASSERT_GE(rowsEach, 3);
    EXPECT_EQ(rows(editor, kLines - 10), 1) << "a line far below the view waits";

    // Ten lines removed and three added above the lines waiting.
    const long tenLines = 10 * static_cast<long>(severalRows.size() + 1);
    editor.SendScintilla(Sci::SCI_DELETERANGE,
                         editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 10UL), tenLines);
    const std::string threeLines = severalRows + "\n" + severalRows + "\n" + severalRows + "\n";
    editor.SendScintilla(Sci::SCI_INSERTTEXT, editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 30UL),
                         threeLines.c_str());
    const size_t lines = kLines - 10 + 3;
    runIdleTime();

    const auto linesShown =
        static_cast<size_t>(editor.SendScintilla(Sci::SCI_LINESONSCREEN) / rowsEach);
    const auto expectCaretShownBelowItsScreen = [&](size_t caretLine, const char* how) {
        editor.repaint();
        const long first = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
        const long caretRow = editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE,
                                                   static_cast<unsigned long>(caretLine));
        EXPECT_GE(caretRow, first) << how;
        EXPECT_LT(caretRow, first + editor.SendScintilla(Sci::SCI_LINESONSCREEN)) << how;
        for (size_t line = caretLine - linesShown; line < caretLine; ++line)
            EXPECT_EQ(rows(editor, line), rowsEach)
                << how << ": line " << line << " above the caret";
    };
    // A find landing far below places the caret, then shows it.
    editor.SendScintilla(Sci::SCI_GOTOPOS,
                         editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 250000UL));
    expectCaretShownBelowItsScreen(250000, "caret placed");
    // Idle time then wraps the lines near that view too, though the lines waiting start far
    // above it: those from the view on first, in a few turns.
    runIdleTime(30);
    for (size_t line = 250040; line < 250060; ++line)
        EXPECT_EQ(rows(editor, line), rowsEach) << "line " << line << " just below the view";

    // Shown in the middle: the lines on screen have their rows.
    editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE,
                         static_cast<unsigned long>(editor.SendScintilla(
                             Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(180000))));
    editor.repaint();
    const auto firstShown = static_cast<size_t>(editor.SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE))));
    for (size_t line = firstShown; line < firstShown + linesShown; ++line)
        EXPECT_EQ(rows(editor, line), rowsEach) << "line " << line << " shown";

    editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    expectCaretShownBelowItsScreen(lines, "caret moved to the end");

    // Every line, brought into view in turn, has its rows.
    for (size_t line = 0; line < lines; line += 10)
        editor.SendScintilla(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
    for (size_t line = 0; line < lines; ++line)
        ASSERT_EQ(rows(editor, line), rowsEach) << "line " << line;
}

// The rows of a line of words in a fixed-pitch font, found by hand: a row ends where its
// next character would not fit, at the start of the last word that began in it, or after
// as many characters as fit when no word did.
long rowsOfWords(std::string_view line, size_t columns) {
    long rows = 1;
    for (size_t start = 0; line.size() - start > columns; ++rows) {
        size_t cut = start + columns;
        for (size_t q = start + columns - 1; q > start; --q) {
            if (line[q - 1] == ' ' && line[q] != ' ') {
                cut = q;
                break;
            }
        }
        start = cut;
    }
    return rows;
}

// Lines of words of one to a hundred letters, one to three spaces apart, from shorter
// than a row to longer than the layout takes in one piece; the columns a row holds are
// the most 'm's that make one row.
TEST(WrapRows, ARowEndsAtTheStartOfTheLastWordThatBeganInIt) {
    const QFont font = fixedPitchFont();
    Sci editor;
    prepare(editor, font, false);
    editor.resize(437, 300);
    constexpr size_t kMostColumns = 120;
    std::string text;
    for (size_t length = 1; length <= kMostColumns; ++length)
        text += std::string(length, 'm') + "\n";
    std::vector<std::string> lines;
    unsigned seed = 1;
    const auto next = [&seed](unsigned below) {
        return (seed = seed * 1103515245 + 12345) / 65536 % below;
    };
    for (int i = 0; i < 300; ++i) {
        std::string line;
        const size_t length = next(3000);
        while (line.size() < length) {
            line += std::string(1 + next(8) % 3, ' ');
            line += std::string(1 + (next(10) == 0 ? next(100) : next(9)), char('a' + next(26)));
        }
        lines.push_back(line);
        text += line + "\n";
    }
    appendWrapped(editor, text);
    runIdleTime(200);

    size_t columns = 0;
    while (columns < kMostColumns && rows(editor, columns) == 1)
        ++columns;
    ASSERT_GT(columns, 20u);
    ASSERT_LT(columns, kMostColumns);
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(rows(editor, kMostColumns + i), rowsOfWords(lines[i], columns))
            << "line " << i << " of " << lines[i].size() << " bytes";
}

// A line of megabytes wraps into tens of thousands of rows, and it is laid out again
// only when it changes, not at every paint.
TEST(WrapRows, AVeryLongLineWrapsIntoRowsAndTakesTyping) {
    const QFont font = fixedPitchFont();
    Sci editor;
    prepare(editor, font, false);
    std::string line;
    while (line.size() < (size_t{4} << 20))
        line += "every byte of a long line ";
    appendWrapped(editor, line);
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLE, 0UL);

    const long rows = editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, 1UL);
    EXPECT_EQ(rows, editor.SendScintilla(Sci::SCI_WRAPCOUNT, 0UL));
    const long advance = editor.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, "m");
    EXPECT_GT(rows, static_cast<long>(line.size()) * advance / editor.viewport()->width());

    QSignalSpy styleRequests(&editor, &Sci::SCN_STYLENEEDED);
    editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    editor.repaint();
    EXPECT_EQ(styleRequests.count(), 0) << "a document without styles has nothing to style";

    editor.SendScintilla(Sci::SCI_ADDTEXT, uintptr_t{3}, "end");
    line += "end";
    ASSERT_EQ(editor.SendScintilla(Sci::SCI_GETLENGTH), static_cast<long>(line.size()));
    const char* text =
        reinterpret_cast<const char*>(editor.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    EXPECT_EQ(std::string_view(text, line.size()), line);
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLE, 0UL);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, 1UL),
              editor.SendScintilla(Sci::SCI_WRAPCOUNT, 0UL));
}

// After a change, a long line is laid out again only from shortly before the change. It
// must come out as a layout from scratch: every character at the same place, in the same
// row. The line mixes one long run of words (cut into pieces for measuring), runs between
// tabs and control characters, multi-byte characters and a stretch without spaces; in a
// proportional font, where a piece cut elsewhere would measure differently, and in the
// editor's fixed-pitch one.
TEST(WrapRows, ALongLineChangedLaysOutAsALineLaidOutAfresh) {
    std::string original;
    while (original.size() < 4380)
        original += "words of a run, caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC and more. ";
    original += "\t" + std::string(900, 'x');
    while (original.size() < 14000)
        original += "\tcolumn\x01 between tabs ";
    const struct {
        long at;  // -1: the end
        long removed;
        std::string inserted;
    } changes[] = {
        {-1, 0, " typed at the end"}, {-1, 0, "x"},      {-1, 2, ""},
        {13000, 0, "\tin the tabs"},  {12000, 30, ""},   {6500, 0, "in the run without spaces"},
        {5200, 0, "\xC3\xA9 early "}, {5800, 1, "\x02"}, {9000, 0, std::string(400, 'y')},
    };

    const auto placesOf = [](Sci& editor) {
        editor.SendScintilla(Sci::SCI_ENSUREVISIBLE, 0UL);
        std::vector<std::pair<long, long>> places;
        const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
        for (long at = 0; at <= length; ++at) {
            places.emplace_back(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at),
                                editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at));
        }
        return places;
    };
    for (const QFont& font :
         {QFontDatabase::systemFont(QFontDatabase::GeneralFont), fixedPitchFont()}) {
        std::string line = original;
        Sci edited;
        prepare(edited, font, false);
        appendWrapped(edited, line);
        placesOf(edited);  // laid out once before the changes

        for (const auto& change : changes) {
            const long at =
                change.at < 0 ? static_cast<long>(line.size()) - change.removed : change.at;
            edited.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at),
                                 change.removed);
            edited.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(at),
                                 change.inserted.c_str());
            line.replace(static_cast<size_t>(at), static_cast<size_t>(change.removed),
                         change.inserted);

            Sci fresh;
            prepare(fresh, font, false);
            appendWrapped(fresh, line);
            const auto expected = placesOf(fresh);
            const auto places = placesOf(edited);
            ASSERT_EQ(places.size(), expected.size());
            for (size_t i = 0; i < places.size(); ++i) {
                ASSERT_EQ(places[i], expected[i]) << font.family().toStdString() << ": position "
                                                  << i << " after a change at " << at << " (x, y)";
            }
        }
    }
}

}  // namespace
}  // namespace quillet::test

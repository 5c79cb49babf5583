// Inserted text is searched for line ends many bytes at a time and its lines are added to
// the document's tables in batches. Whatever the pieces the text comes in, every line must
// start where the bytes say, in bytes and in UTF-16 code units, and carry what a line added
// on its own carries.
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using Sci = QsciScintillaBase;

// Lines of 0 to 150 bytes, some of two-byte characters, ended by LF, CR LF or a lone CR.
std::string mixedLines(size_t lines, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    for (size_t line = 0; line < lines; ++line) {
        const size_t length = random() % 151;
        for (size_t i = 0; i < length; ++i)
            text += (random() % 10 == 0) ? "\xC3\xA9" : std::string(1, char('a' + random() % 26));
        static constexpr std::string_view kEnds[] = {"\n", "\r\n", "\r"};
        text += kEnds[random() % 3];
    }
    return text;
}

// Where each line starts, from the bytes alone: after an LF, and after a CR not followed by
// an LF.
std::vector<long> lineStartsOf(std::string_view text) {
    std::vector<long> starts = {0};
    for (size_t i = 0; i < text.size(); ++i) {
        const bool crBeforeLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (text[i] == '\n' || (text[i] == '\r' && !crBeforeLf))
            starts.push_back(static_cast<long>(i + 1));
    }
    return starts;
}

long utf16Length(std::string_view utf8) {
    long units = 0;
    for (const char byte : utf8)
        units += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return units;
}

std::string textOf(Sci& editor) {
    std::string text(static_cast<size_t>(editor.SendScintilla(Sci::SCI_GETLENGTH)) + 1, '\0');
    editor.SendScintilla(Sci::SCI_GETTEXT, static_cast<uintptr_t>(text.size()), text.data());
    text.pop_back();
    return text;
}

void insertAt(Sci& editor, long position, std::string_view bytes) {
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(position), position);
    editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                         bytes.data());
}

TEST(LineStarts, EveryLineStartsAfterItsLineEndWhateverThePieces) {
    // More lines than a batch holds.
    const std::string lines = mixedLines(700, 7);
    struct Case {
        const char* name;
        std::string before;  // the document's text before the insertion
        long at;             // where the lines go in, in pieces of `piece` bytes
        size_t piece;
        bool utf16Index;
        std::string inserted;  // the mixed lines when empty
    };
    const Case cases[] = {
        {"whole, into an empty document", "", 0, lines.size(), false, ""},
        {"in pieces that cut blocks and CR LF pairs", "", 0, 63, false, ""},
        {"in pieces of a block and one more", "", 0, 65, false, ""},

        {"between a CR and its LF", "a\r\nb", 2, 4096, false, ""},
        {"after a CR, before text", "a\rb", 2, lines.size(), false, ""},
        {"into a line, with the UTF-16 index kept", "x\xC3\xA9y\nz", 3, 1000, true, ""},
        // The pair becomes two line ends: the line after them starts after the new text.
        {"a word between a CR and its LF, with the UTF-16 index kept",
         "\xC3\xA9"
         "b\r\ncd",
         4, 1, true, "x\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);

        Sci editor;
        editor.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
        editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(c.before.size()),
                             c.before.data());
        if (c.utf16Index)
            editor.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX,
                                 Sci::SC_LINECHARACTERINDEX_UTF16);
        const std::string& inserted = c.inserted.empty() ? lines : c.inserted;
        long at = c.at;
        for (size_t done = 0; done < inserted.size(); done += c.piece) {
            const std::string_view piece = std::string_view(inserted).substr(done, c.piece);
            insertAt(editor, at, piece);
            at += static_cast<long>(piece.size());
        }

        const std::string text = textOf(editor);
        ASSERT_EQ(text, c.before.substr(0, static_cast<size_t>(c.at)) + inserted +
                            c.before.substr(static_cast<size_t>(c.at)));
        const std::vector<long> starts = lineStartsOf(text);
        ASSERT_EQ(editor.SendScintilla(Sci::SCI_GETLINECOUNT), static_cast<long>(starts.size()));
        for (size_t line = 0; line < starts.size(); ++line) {
            ASSERT_EQ(
                editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)),
                starts[line])
                << "line " << line;
            if (c.utf16Index) {
                ASSERT_EQ(editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line,
                                               Sci::SC_LINECHARACTERINDEX_UTF16),
                          utf16Length(
                              std::string_view(text).substr(0, static_cast<size_t>(starts[line]))))
                    << "line " << line;
            }
        }
    }
}

// Undoing text put between a CR and its LF joins them again: the line the CR ends is
// counted again in UTF-16 units, and so is every line after it.
TEST(LineStarts, JoiningACrAndItsLfAgainKeepsTheUtf16Index) {
    Sci editor;
    editor.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    const std::string before =
        "\xC3\xA9"
        "b\r\ncd\nlast";
    editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(before.size()), before.data());
    editor.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
    insertAt(editor, 4, "inserted \xE4\xB8\xAD");
    editor.SendScintilla(Sci::SCI_DELETERANGE, 4UL, 12L);
    const std::string text = textOf(editor);
    ASSERT_EQ(text, before);
    const std::vector<long> starts = lineStartsOf(text);
    for (size_t line = 0; line < starts.size(); ++line) {
        EXPECT_EQ(editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line,
                                       Sci::SC_LINECHARACTERINDEX_UTF16),
                  utf16Length(std::string_view(text).substr(0, static_cast<size_t>(starts[line]))))
            << "line " << line;
    }
}

// Lines carry markers, fold levels and states. New lines take what Scintilla has always
// given them: nothing for markers, the level and state of the line at the index they go in
// at; the lines after them keep their own.
TEST(LineStarts, NewLinesCarryWhatTheLineTheyGoInAtGivesThem) {
    const std::string lines = mixedLines(700, 11);
    const long added = static_cast<long>(lineStartsOf(lines).size()) - 1;
    struct Case {
        const char* name;
        long offsetInLine4;
        long firstNewLine;
    };
    for (const Case& c :
         {Case{"into the middle of line 4", 2, 5}, Case{"at line 4's start", 0, 4}}) {
        SCOPED_TRACE(c.name);
        Sci editor;
        const std::string before = "0\n1\n2\n3\n4 split here\n5\n6\n7";
        editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(before.size()),
                             before.data());
        for (unsigned long line = 0; line < 8; ++line) {
            editor.SendScintilla(Sci::SCI_MARKERADD, line, static_cast<long>(line % 4));
            editor.SendScintilla(Sci::SCI_SETFOLDLEVEL, line,
                                 static_cast<long>(Sci::SC_FOLDLEVELBASE + line));
            editor.SendScintilla(Sci::SCI_SETLINESTATE, line, static_cast<long>(100 + line));
        }
        insertAt(editor, editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 4UL) + c.offsetInLine4,
                 lines);

        ASSERT_EQ(editor.SendScintilla(Sci::SCI_GETLINECOUNT), 8 + added);
        for (long line = 0; line < 8 + added; ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            const bool isNew = line >= c.firstNewLine && line < c.firstNewLine + added;
            const long was = isNew ? c.firstNewLine : line < c.firstNewLine ? line : line - added;
            const auto at = static_cast<unsigned long>(line);
            ASSERT_EQ(editor.SendScintilla(Sci::SCI_MARKERGET, at), isNew ? 0 : 1L << (was % 4));
            ASSERT_EQ(editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, at), Sci::SC_FOLDLEVELBASE + was);
            ASSERT_EQ(editor.SendScintilla(Sci::SCI_GETLINESTATE, at), 100 + was);
        }
    }
}

}  // namespace
}  // namespace quillet::test

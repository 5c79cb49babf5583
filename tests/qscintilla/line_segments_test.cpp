// Lines are measured and laid out a stretch of printable ASCII at a time, the stretches
// found sixteen bytes at a time. A stretch must end at the first byte outside space to
// tilde, and a line's layout must still end a segment at every character shown as a
// representation and every change of style, wherever it falls among those blocks.
#include <QFontDatabase>
#include <string>
#include <vector>

#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

#include "UniConversion.h"

namespace quillet::test {
namespace {

using Sci = QsciScintillaBase;

// Printable ASCII of the given length, every byte from space to tilde in turn.
std::string printable(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>(' ' + i % 95);
    return text;
}

TEST(PrintableAsciiLength, StopsAtTheFirstByteOutsideSpaceToTilde) {
    for (size_t length = 0; length <= 50; ++length) {
        const std::string text = printable(length);
        EXPECT_EQ(Scintilla::PrintableASCIILength(text.data(), text.size()), length);
    }
    for (const char stop : {'\0', '\t', '\x1F', '\x7F', '\x80', '\xC3', '\xFF'}) {
        for (size_t at = 0; at <= 40; ++at) {
            std::string text = printable(at) + stop + printable(20);
            EXPECT_EQ(Scintilla::PrintableASCIILength(text.data(), text.size()), at)
                << "byte " << static_cast<int>(static_cast<unsigned char>(stop));
            // Only the bytes given are looked at.
            EXPECT_EQ(Scintilla::PrintableASCIILength(text.data(), at), at);
        }
    }
}

// One line in the editor's fixed-pitch font, with a second style in a larger size.
void prepare(Sci& editor, const std::string& line) {
    const QByteArray family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toUtf8();
    editor.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    editor.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT, family.constData());
    editor.SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_DEFAULT, 1050L);
    editor.SendScintilla(Sci::SCI_STYLECLEARALL);
    editor.SendScintilla(Sci::SCI_STYLESETSIZE, 1, 20L);
    editor.SendScintilla(Sci::SCI_SETMARGINWIDTHN, 1, 0L);
    editor.resize(800, 200);
    editor.show();
    editor.SendScintilla(Sci::SCI_SETTEXT, line.c_str());
}

long widthAt(Sci& editor, long at) {
    return editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at + 1) -
           editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at);
}

// A control character is drawn as a box with its name, wider than a character; a character
// in the larger style is wider too. Either one measured as part of the stretch before it
// would take the width of a character of the stretch. Positions are whole pixels, so
// widths may differ by one.
TEST(LineSegments, ARepresentationOrAStyleChangeEndsASegmentWhereverItFalls) {
    // Each measured alone, where no stretch comes before it.
    const auto widthAlone = [](const std::string& line, bool styled) {
        Sci alone;
        prepare(alone, line);
        if (styled) {
            alone.SendScintilla(Sci::SCI_STARTSTYLING, 0UL);
            alone.SendScintilla(Sci::SCI_SETSTYLING, 1UL, 1L);
        }
        return widthAt(alone, 0);
    };
    const long controlWidth = widthAlone("\x01", false);
    const long styledWidth = widthAlone("W", true);
    const long spaceWidth = widthAlone(" ", false);
    ASSERT_GT(controlWidth, spaceWidth + 2);
    ASSERT_GT(styledWidth, spaceWidth + 2);

    const std::string after = printable(40);  // from a space
    for (const long at : {1L, 2L, 15L, 16L, 17L, 31L, 32L, 33L, 47L, 48L, 63L, 64L, 65L, 250L}) {
        const std::string before = printable(static_cast<size_t>(at));
        Sci control;
        prepare(control, before + "\x01" + after);
        EXPECT_NEAR(widthAt(control, at), controlWidth, 1) << "control character at " << at;

        Sci styled;
        prepare(styled, before + "W" + after);
        styled.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(at));
        styled.SendScintilla(Sci::SCI_SETSTYLING, 1UL, 1L);
        EXPECT_NEAR(widthAt(styled, at), styledWidth, 1) << "styled character at " << at;
        EXPECT_NEAR(widthAt(styled, at + 1), spaceWidth, 1) << "character after it";
    }
}

}  // namespace
}  // namespace quillet::test

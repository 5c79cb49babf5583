// Scintilla's measurement of text runs, with our fast path for fixed-pitch text (advances
// counted, other words laid out alone and kept): the positions must be exactly those a
// full text layout of the whole run gives, or wrapping and the caret would drift, and text
// drawn at them must paint the same pixels.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixed_pitch_font.h"

// Scintilla's platform interface, as the patched Qt layer implements it.
#include "Platform.h"

namespace quillet::test {
namespace {

// The end position of every byte's character, as QTextLayout gives them (the exact path):
// each byte of a character shares its position. A byte order mark at the start is a
// character too (QString::fromUtf8 would drop it).
std::vector<double> laidOut(const std::string& run, const QFont& font, QWidget* device) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<double> positions;
    int unit = 0;
    for (size_t byte = 0; byte < run.size();) {
        const auto lead = static_cast<unsigned char>(run[byte]);
        const int bytes = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0x80 ? 2 : 1;
        unit += bytes == 4 ? 2 : 1;
        const double x = line.cursorToX(unit);
        for (int i = 0; i < bytes; ++i, ++byte)
            positions.push_back(x);
    }
    return positions;
}

struct Measuring {
    QWidget device;
    std::unique_ptr<Scintilla::Surface> surface{Scintilla::Surface::Allocate(0)};
    QFont fixed = fixedPitchFont();

    Measuring() {
        surface->Init(&device);
        surface->SetUnicodeMode(true);
    }

    std::vector<Scintilla::XYPOSITION> measure(Scintilla::Font& font, const std::string& run) {
        std::vector<Scintilla::XYPOSITION> positions(run.size());
        surface->MeasureWidths(font, run.data(), static_cast<int>(run.size()), positions.data());
        return positions;
    }
};

Scintilla::FontParameters parameters(const QByteArray& family, float size) {
    return Scintilla::FontParameters(family.constData(), size);
}

struct MeasuredRun {
    std::string text;
    bool withoutLayout;  // whether the fast path may take it
};

TEST(FixedPitchWidths, EqualTheLaidOutPositionsAndClaimOnlyRunsMeasurableWordByWord) {
    Measuring m;
    ASSERT_TRUE(QFontInfo(m.fixed).fixedPitch()) << "no fixed-pitch font on this machine";
    const std::vector<MeasuredRun> runs = {
        {"x", true},
        {"hello world", true},
        {"    indented(code) { return a[i] + b->c; } // ~`!@#$%^&*_=|\\:;\"'<>,.?/", true},
        {std::string(5000, 'w'), true},
        {"iiiiiiiiiiWWWWWWWWWW..........mmmmmmmmmm", true},
        {"caf\xC3\xA9 na\xC3\xAFve \xCE\xA9mega \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         true},
        // Words from another font, or combining, are laid out on their own.
        {"file \xE6\x97\xA5\xE6\x9C\xAC text \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.", true},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE6\xB2\xA1\xE6\x9C\x89\xE7\xA9\xBA\xE6\xA0\xBC", true},
        {"cafe\xCC\x81 and na\xC3\xAFve", true},
        // Stretches of ASCII longer than the blocks they are found in, ending in a word laid
        // out alone, or mid-word.
        {"a stretch of more than sixteen bytes \xE6\x97\xA5\xE6\x9C\xAC then x\xCE\xA9y and "
         "a word laid out after a long one: abcdefghijklmnopqrstuvwxyz\xE6\x97\xA5",
         true},
        // A mark after a space, right to left, or not text: the layout takes the whole run.
        {"a \xCC\x81"
         "b",
         false},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D world", false},
        {"tab\there", false},
        {"bad \xC3 byte", false},
        {"emoji \xF0\x9F\x98\x80", false},
        // Scripts shaped with a font of their own, which Qt also gives the spaces, digits and
        // punctuation beside them: Hangul, Devanagari, Thai.
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8 1. "
         "\xED\x95\x9C \xE2\x86\x92 x",
         false},
        {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 abc", false},
        {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5 x", false},
        // A byte order mark starting the run: no width, and every character after it in its
        // place.
        {"\xEF\xBB\xBFword word", false},
    };
    const QByteArray family = m.fixed.family().toUtf8();
    for (const float size : {9.0f, 10.0f, 10.5f, 13.0f}) {
        Scintilla::Font font;
        font.Create(parameters(family, size));
        const QFont& used = *static_cast<QFont*>(font.GetID());
        for (const MeasuredRun& run : runs) {
            const std::string shown = run.text.substr(0, 40);
            const std::vector<Scintilla::XYPOSITION> measured = m.measure(font, run.text);
            const std::vector<double> exact = laidOut(run.text, used, &m.device);
            ASSERT_EQ(measured.size(), exact.size());
            for (size_t i = 0; i < exact.size(); ++i)
                ASSERT_EQ(measured[i], exact[i])
                    << "size " << size << ", \"" << shown << "\", byte " << i;
            const Scintilla::XYPOSITION width = m.surface->WidthWithoutLayout(
                font, run.text.data(), static_cast<int>(run.text.size()), nullptr);
            std::vector<Scintilla::XYPOSITION> positions(run.text.size());
            const Scintilla::XYPOSITION withPositions = m.surface->WidthWithoutLayout(
                font, run.text.data(), static_cast<int>(run.text.size()), positions.data());
            EXPECT_EQ(withPositions, width);
            if (run.withoutLayout) {
                EXPECT_EQ(width, measured.back()) << "size " << size << ", \"" << shown << "\"";
                EXPECT_EQ(positions, measured) << "size " << size << ", \"" << shown << "\"";
            } else {
                EXPECT_EQ(width, -1) << "size " << size << ", \"" << shown << "\"";
            }
        }
        font.Release();
    }
}

// Scintilla draws a line in pieces, each at the position measured for its start. Drawn so,
// a run must paint exactly what the same run drawn in one piece paints.
TEST(FixedPitchWidths, TextDrawnInPiecesAtTheMeasuredPositionsPaintsTheSamePixels) {
    Measuring m;
    Scintilla::Font font;
    font.Create(parameters(m.fixed.family().toUtf8(), 10.5f));
    const std::string run = "int main() { return caf\xC3\xA9(\xCE\xA9mega) + 42; } // done";
    const std::vector<Scintilla::XYPOSITION> positions = m.measure(font, run);
    const QFont& used = *static_cast<QFont*>(font.GetID());

    const auto paint = [&](const std::vector<size_t>& cuts) {
        QImage image(640, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(used);
        painter.setPen(Qt::black);
        size_t start = 0;
        for (size_t end : cuts) {
            const double x = start == 0 ? 0 : positions[start - 1];
            painter.drawText(
                QPointF(4 + x, 28),
                QString::fromUtf8(run.data() + start, static_cast<qsizetype>(end - start)));
            start = end;
        }
        return image;
    };
    const QImage whole = paint({run.size()});
    const QImage pieces = paint({4, 11, 20, 26, 33, 41, run.size()});
    EXPECT_EQ(whole, pieces);
    font.Release();
}

}  // namespace
}  // namespace quillet::test

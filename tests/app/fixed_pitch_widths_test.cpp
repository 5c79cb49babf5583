// Scintilla's measurement of text runs, with our fast path for fixed-pitch ASCII: the
// positions must be exactly those a full text layout gives, or wrapping and the caret
// would drift.
#include <QFontDatabase>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Scintilla's platform interface, as the patched Qt layer implements it.
#include "Platform.h"

namespace quillet::test {
namespace {

// The positions of every character's end, as QTextLayout gives them (the exact path).
std::vector<double> laidOut(const std::string& run, const QFont& font, QWidget* device) {
    QTextLayout layout(QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())), font,
                       device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<double> positions;
    for (int i = 1; i <= static_cast<int>(run.size()); ++i)
        positions.push_back(line.cursorToX(i));
    return positions;
}

TEST(FixedPitchWidths, EqualTheLaidOutPositionsForPlainAscii) {
    QWidget device;
    const std::unique_ptr<Scintilla::Surface> surface(Scintilla::Surface::Allocate(0));
    surface->Init(&device);
    surface->SetUnicodeMode(true);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ASSERT_TRUE(QFontInfo(fixed).fixedPitch()) << "no fixed-pitch font on this machine";

    const std::vector<std::string> runs = {
        "x",
        "hello world",
        "    indented(code) { return a[i] + b->c; } // ~`!@#$%^&*_=|\\:;\"'<>,.?/",
        std::string(5000, 'w'),
        "iiiiiiiiiiWWWWWWWWWW..........mmmmmmmmmm",
    };
    for (const float size : {9.0f, 10.0f, 10.5f, 13.0f}) {
        Scintilla::Font font;
        const QByteArray family = fixed.family().toUtf8();
        font.Create(Scintilla::FontParameters(family.constData(), size));
        const QFont& used = *static_cast<QFont*>(font.GetID());
        for (const std::string& run : runs) {
            std::vector<Scintilla::XYPOSITION> measured(run.size());
            surface->MeasureWidths(font, run.data(), static_cast<int>(run.size()), measured.data());
            const std::vector<double> exact = laidOut(run, used, &device);
            ASSERT_EQ(measured.size(), exact.size());
            for (size_t i = 0; i < exact.size(); ++i) {
                ASSERT_EQ(measured[i], exact[i])
                    << "size " << size << ", run \"" << run.substr(0, 40) << "\", byte " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quillet::test

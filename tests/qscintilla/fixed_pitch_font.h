#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace quillet::test {

// The system's fixed-pitch font. Qt's offscreen platform on Windows names none that is
// (its font database is a folder of files, and the tests there read the DejaVu fonts).
inline QFont fixedPitchFont() {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return QFontInfo(system).fixedPitch() ? system : QFont("DejaVu Sans Mono");
}

}  // namespace quillet::test

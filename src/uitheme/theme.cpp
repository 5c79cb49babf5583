/*
 * Builds themes from a setting name and installs them on the running QApplication. platformTheme
 * records the style name and palette on its first call, so that call must come after the
 * application exists and before any forced theme is applied. For puts that record into every theme
 * it returns. apply switches to Fusion with the variant's palette for a forced theme, and
 * otherwise puts the recorded style and palette back.
 */
#include "uitheme/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace quillet::uitheme {

namespace {

// The platform's style and palette, remembered before any forced theme replaces them.
const SystemTheme& platformTheme() {
    // A function-local static is initialised once, on the first call, even when several threads
    // call at once.
    static const SystemTheme theme{
        QApplication::style() ? QApplication::style()->name() : QString(), QApplication::palette()};
    return theme;
}

QPalette darkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(220, 220, 220), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(70, 70, 74));
    p.setColor(QPalette::Midlight, QColor(60, 60, 64));
    p.setColor(QPalette::Mid, QColor(40, 40, 43));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, QColor(86, 156, 214));
    p.setColor(QPalette::Highlight, QColor(38, 79, 120));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled text in these three roles is drawn in the same grey as placeholder text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

}  // namespace

QPalette forcedVariant::palette() const {
    if (variant == Variant::Dark) return darkPalette();
    // Fusion's standard palette is its light one.
    QStyle* fusion = QStyleFactory::create("Fusion");
    // standardPalette is read before the temporary style is deleted; if Fusion cannot be created,
    // a default QPalette is returned.
    const QPalette light = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    return light;
}

Theme For(std::string_view name) {
    const SystemTheme& base = platformTheme();
    if (name == "dark") return forcedVariant{base, Variant::Dark};
    if (name == "light") return forcedVariant{base, Variant::Light};
    return base;
}

void apply(const Theme& theme) {
    if (const auto* forced = std::get_if<forcedVariant>(&theme)) {
        // Fusion draws with the palette it is given; some platform styles ignore palettes.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(forced->palette());
        return;
    }
    const auto& system = std::get<SystemTheme>(theme);
    // When no style of that name can be made, the current style stays and only the palette is put
    // back.
    if (QStyle* style = QStyleFactory::create(system.styleName)) QApplication::setStyle(style);
    QApplication::setPalette(system.palette);
}

}  // namespace quillet::uitheme

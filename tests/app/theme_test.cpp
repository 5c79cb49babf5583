/*
 * Checks how theme names map to either a forced light or dark variant or the system theme, and
 * that applying the system theme after a forced variant brings back the desktop palette it
 * carries. For() returns a variant holding a forcedVariant or a SystemTheme. apply() accepts
 * either alternative or the whole variant. The last test reads the result through
 * QApplication::palette().
 */
#include "uitheme/theme.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace quillet::uitheme {
namespace {

// Matching is exact and case-sensitive: "Dark", "LIGHT", the empty name and unknown names all fall
// back to the system theme, as the loop checks.
TEST(For, ForcesAVariantOnlyForTheExactNames) {
    EXPECT_TRUE(std::holds_alternative<forcedVariant>(For("dark")));
    EXPECT_EQ(std::get<forcedVariant>(For("dark")).variant, Variant::Dark);
    EXPECT_EQ(std::get<forcedVariant>(For("light")).variant, Variant::Light);
    for (std::string_view name : {"system", "Dark", "LIGHT", "", "solarized"}) {
        EXPECT_TRUE(std::holds_alternative<SystemTheme>(For(name))) << name;
    }
}

TEST(For, TheVariantsHaveLightAndDarkPalettes) {
    const QPalette dark = std::get<forcedVariant>(For("dark")).palette();
    const QPalette light = std::get<forcedVariant>(For("light")).palette();
    // Qt's lightness runs from 0 to 255, and the limits of 100 and 150 leave a wide gap, so only
    // the dark or light direction is tested, not exact colours.
    EXPECT_LT(dark.color(QPalette::Base).lightness(), 100);
    EXPECT_GT(dark.color(QPalette::Text).lightness(), 150);
    EXPECT_GT(light.color(QPalette::Base).lightness(), 150);
    EXPECT_LT(light.color(QPalette::Text).lightness(), 100);
}

// A desktop's palette (dark, say) is what "system" means: it comes back after a forced
// variant instead of the style's own light one.
TEST(Apply, TheSystemThemeKeepsThePlatformsPalette) {
    // The platform's palette is taken from For("system") and given made-up dark colours, so they
    // can be told apart from the light variant's own.
    SystemTheme desktop = std::get<SystemTheme>(For("system"));
    desktop.palette.setColor(QPalette::Window, QColor(20, 30, 40));
    desktop.palette.setColor(QPalette::Base, QColor(10, 20, 30));
    // The forced variant is built from the same SystemTheme and then replaced, so the checks show
    // that apply(desktop) restores the stored palette instead of leaving Light's.
    apply(forcedVariant{desktop, Variant::Light});
    apply(desktop);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(20, 30, 40));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(10, 20, 30));
    // Puts the real system theme back so later tests in this process see the usual palette.
    apply(For("system"));
}

}  // namespace
}  // namespace quillet::uitheme

#pragma once

#include <QPalette>
#include <QString>
#include <string_view>
#include <variant>

// Themes for the toolkit: "system" follows the platform's own style and palette; "light"
// and "dark" keep the style's fonts and metrics and force a light or dark palette.
namespace quillet::uitheme {

enum class Variant { Light, Dark };

// The platform's own style and palette, as the application found them at start.
struct SystemTheme {
    QString styleName;
    QPalette palette;  // the platform theme's (a dark desktop's, say), not the style's own
};

// A base theme whose colours are all taken from one variant, whatever the toolkit asks.
struct forcedVariant {
    SystemTheme base;
    Variant variant;

    QPalette palette() const;
};

using Theme = std::variant<SystemTheme, forcedVariant>;

// The theme for a setting: exactly "dark" or "light" force that variant; anything else
// (including "system", "Dark" or "") is the platform's own.
Theme For(std::string_view name);

// Installs the theme on the running application; every window redraws at once.
void apply(const Theme& theme);

}  // namespace quillet::uitheme

#include "app/commands/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "app/editor/text_bytes.h"
#include "base/utf8.h"
#include "minitoml/minitoml.h"

namespace quillet::app {

namespace {

// The settings file keeps one key = value line per setting, and a line longer than the
// format allows would make the whole file unreadable at the next start.
bool fitsSettingsLine(std::string_view url) {
    return std::string_view("update_url = ").size() + minitoml::Quote(url).size() <=
           minitoml::kMaxLineLength;
}

}  // namespace

void showPreferences(Settings& settings, Dialogs& dialogs) {
    auto* theme = new QComboBox;
    theme->addItems({"system", "light", "dark"});
    theme->setPlaceholderText("(Select one)");
    theme->setCurrentIndex(theme->findText(QString::fromUtf8(settings.values().Theme)));
    auto* wrap = new QCheckBox("Wrap long lines");
    wrap->setChecked(settings.values().WordWrap);
    auto* numbers = new QCheckBox("Show line-number gutter");
    numbers->setChecked(settings.values().ShowLineNumbers);
    auto* url = new QLineEdit(QString::fromUtf8(settings.values().UpdateURL));
    url->setPlaceholderText("https://updates.example.com/updates/latest.toml");
    // Wide enough to read a typical address whole (a line edit's own width shows about 17
    // characters), and never wider than a small screen.
    constexpr int kMaxFieldWidth = 640;
    const QFontMetrics metrics = url->fontMetrics();
    const int addressWidth = std::max(metrics.horizontalAdvance(url->text()),
                                      metrics.horizontalAdvance(url->placeholderText()));
    url->setMinimumWidth(std::min(addressWidth + 4 * metrics.averageCharWidth(), kMaxFieldWidth));

    // A refused address keeps the dialog open, so nothing else chosen in it is lost.
    const auto checkAddress = [url]() -> std::optional<Error> {
        if (fitsSettingsLine(trimWhiteSpace(utf8Bytes(url->text())))) return std::nullopt;
        return Error{"update manifest URL is too long"};
    };
    dialogs.form("Preferences", "Save", "Cancel",
                 {{"Theme", theme},
                  {"Word wrap", wrap},
                  {"Line numbers", numbers},
                  {"Update manifest", url}},
                 checkAddress, [&settings, theme, wrap, numbers, url](bool saved) {
                     if (!saved) return;
                     config::Config next = settings.values();
                     next.Theme = theme->currentIndex() < 0 ? std::string()
                                                            : utf8Bytes(theme->currentText());
                     next.WordWrap = wrap->isChecked();
                     next.ShowLineNumbers = numbers->isChecked();
                     next.UpdateURL = std::string(trimWhiteSpace(utf8Bytes(url->text())));
                     settings.update(std::move(next));
                 });
}

}  // namespace quillet::app

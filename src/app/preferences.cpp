/*
 * Builds the Preferences form from the current settings. On Save it writes all four settings back
 * at once, then re-applies wrap to every open editor, applies the theme and menus, stores the file
 * and reselects the active tab. Cancel changes nothing. The update address is checked before the
 * form closes, against the same trimmed text that Save stores.
 */
#include "app/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/editor_state.h"
#include "app/menus.h"
#include "app/tab_strip.h"
#include "app/text_bytes.h"
#include "base/utf8.h"
#include "minitoml/minitoml.h"
#include "uitheme/theme.h"

namespace quillet::app {

namespace {

// The settings file keeps one key = value line per setting, and a line longer than the
// format allows would make the whole file unreadable at the next start.
bool fitsSettingsLine(std::string_view url) {
    // Measured on the quoted value, as it will be written, plus the key and separator.
    return std::string_view("update_url = ").size() + minitoml::Quote(url).size() <=
           minitoml::kMaxLineLength;
}

}  // namespace

void showPreferences(editorState& state) {
    auto* theme = new QComboBox;
    theme->addItems({"system", "light", "dark"});
    theme->setPlaceholderText("(Select one)");
    // A stored theme not in the list finds -1, so nothing is selected and the placeholder shows.
    theme->setCurrentIndex(theme->findText(QString::fromUtf8(state.cfg.Theme)));
    auto* wrap = new QCheckBox("Wrap long lines");
    wrap->setChecked(state.cfg.WordWrap);
    auto* numbers = new QCheckBox("Show line-number gutter");
    numbers->setChecked(state.cfg.ShowLineNumbers);
    auto* url = new QLineEdit(QString::fromUtf8(state.cfg.UpdateURL));
    url->setPlaceholderText("https://updates.example.com/updates/latest.toml");

    // A refused address keeps the dialog open, so nothing else chosen in it is lost.
    const auto checkAddress = [url]() -> std::optional<Error> {
        // Trims as Save does, so the length checked is the length stored.
        if (fitsSettingsLine(trimWhiteSpace(utf8Bytes(url->text())))) return std::nullopt;
        return Error{"update manifest URL is too long"};
    };
    state.dialogs->form("Preferences", "Save", "Cancel",
                        {{"Theme", theme},
                         {"Word wrap", wrap},
                         {"Line numbers", numbers},
                         {"Update manifest", url}},
                        checkAddress, [&state, theme, wrap, numbers, url](bool saved) {
                            if (!saved) return;
                            const std::string address(trimWhiteSpace(utf8Bytes(url->text())));
                            // With nothing selected, Save stores an empty theme in place of
                            // whatever was there.
                            state.cfg.Theme = theme->currentIndex() < 0
                                                  ? std::string()
                                                  : utf8Bytes(theme->currentText());
                            state.cfg.WordWrap = wrap->isChecked();
                            state.cfg.ShowLineNumbers = numbers->isChecked();
                            state.cfg.UpdateURL = address;
                            // Wrap is applied to every open tab, not just the active one.
                            for (const TabHandle& tab : state.docs)
                                applyWrap(state, *tab->editor);
                            uitheme::apply(uitheme::For(state.cfg.Theme));
                            // Saved only after every field is set, so the file holds the new
                            // values together.
                            saveConfig(state);
                            installMenus(state);
                            if (activeDoc(state) != nullptr) selectTab(state, state.active);
                        });
}

}  // namespace quillet::app

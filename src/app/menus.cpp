/*
 * Builds the menu bar from editorState: each builder adds one top-level menu whose items run
 * lambdas holding a reference to the state, so the state must outlive the bar. The View toggles
 * change state.cfg, save it and call installMenus again, which builds a fresh bar whose check
 * marks and Recent Files read the new values; setMenuBar then drops the old bar.
 */
#include "app/menus.h"

#include <QMenu>
#include <QMenuBar>

#include "app/editor_state.h"
#include "app/files.h"
#include "app/find_replace.h"
#include "app/preferences.h"
#include "app/recovery.h"
#include "app/tab_strip.h"
#include "app/text_bytes.h"
#include "app/theme.h"
#include "app/updates.h"
#include "base/paths.h"
#include "build_settings.h"

namespace quillet::app {

namespace {

const QString kEllipsis = QString::fromUtf8("\u2026");

// Every title and item carries an access key ("&" before its letter), so the keyboard
// reaches every command through Alt; no item has a shortcut of its own.
template <typename Action>
QAction* addItem(QMenu* menu, const QString& label, Action action) {
    QAction* item = menu->addAction(label);
    // The connection's context is the item itself, so the lambda goes with the item when
    // setMenuBar deletes the old bar.
    QObject::connect(item, &QAction::triggered, item, action);
    return item;
}

void buildRecentFiles(editorState& state, QMenu* recent) {
    // An empty list still gets a disabled placeholder, so the submenu never appears blank.
    if (state.cfg.RecentFiles.empty()) {
        recent->addAction("No recent files")->setEnabled(false);
        return;
    }
    for (const std::string& path : state.cfg.RecentFiles) {
        // The path is captured by copy, so each item keeps opening its own file even after the
        // recent list changes.
        addItem(recent, asMenuText(fromUtf8Bytes(baseName(path))),
                [&state, path] { openPath(state, path); });
    }
}

void buildFileMenu(editorState& state, QMenuBar* bar) {
    QMenu* file = bar->addMenu("&File");
    addItem(file, "&New Tab", [&state] { newDocument(state); });
    addItem(file, "&Open" + kEllipsis, [&state] { openDocument(state); });
    buildRecentFiles(state, file->addMenu("&Recent Files"));
    file->addSeparator();
    addItem(file, "&Save", [&state] { save(state); });
    addItem(file, "Save &As" + kEllipsis, [&state] { saveAs(state); });
    file->addSeparator();
    // state.active is read inside the lambda, so this closes whichever tab is active when the item
    // is chosen.
    addItem(file, "&Close Tab", [&state] { closeTab(state, state.active); });
    // Straight past the close guard: nothing is asked and recovery files stay, holding
    // everything typed up to now.
    addItem(file, "&Quit", [&state] {
        writeFinalSnapshots(state);
        // closeDirectly sets the window's flag, so closeEvent skips the interceptor.
        state.window->closeDirectly();
    });
}

void buildEditMenu(editorState& state, QMenuBar* bar) {
    QMenu* edit = bar->addMenu("&Edit");
    addItem(edit, "&Undo", [&state] {
        if (documentTab* tab = activeDoc(state)) tab->editor->undo();
    });
    addItem(edit, "&Redo", [&state] {
        if (documentTab* tab = activeDoc(state)) tab->editor->redo();
    });
    edit->addSeparator();
    addItem(edit, "Select &All", [&state] {
        if (documentTab* tab = activeDoc(state)) tab->editor->selectAllText();
    });
    edit->addSeparator();
    addItem(edit, "&Find" + kEllipsis, [&state] { showFind(state); });
    addItem(edit, "R&eplace" + kEllipsis, [&state] { showReplace(state); });
}

void toggleWordWrap(editorState& state) {
    state.cfg.WordWrap = !state.cfg.WordWrap;
    // Every open tab takes the new wrap setting, not only the active one.
    for (const TabHandle& tab : state.docs)
        applyWrap(state, *tab->editor);
    saveConfig(state);
    // The bar is rebuilt so the Word Wrap check mark shows the flipped value.
    installMenus(state);
}

void toggleLineNumbers(editorState& state) {
    state.cfg.ShowLineNumbers = !state.cfg.ShowLineNumbers;
    saveConfig(state);
    // This step is skipped when no document is active, leaving only the saved setting.
    if (activeDoc(state) != nullptr) selectTab(state, state.active);
    installMenus(state);
}

void buildViewMenu(editorState& state, QMenuBar* bar) {
    QMenu* view = bar->addMenu("&View");
    QAction* wrap = addItem(view, "Word &Wrap", [&state] { toggleWordWrap(state); });
    // The check marks are set once from cfg here; they follow later changes only because each
    // toggle rebuilds the whole bar.
    wrap->setCheckable(true);
    wrap->setChecked(state.cfg.WordWrap);
    QAction* numbers = addItem(view, "&Line Numbers", [&state] { toggleLineNumbers(state); });
    numbers->setCheckable(true);
    numbers->setChecked(state.cfg.ShowLineNumbers);
    QMenu* theme = view->addMenu("&Theme");
    addItem(theme, "&System", [&state] { setTheme(state, "system"); });
    addItem(theme, "&Light", [&state] { setTheme(state, "light"); });
    addItem(theme, "&Dark", [&state] { setTheme(state, "dark"); });
    addItem(view, "&Preferences" + kEllipsis, [&state] { showPreferences(state); });
}

void buildHelpMenu(editorState& state, QMenuBar* bar) {
    QMenu* help = bar->addMenu("&Help");
    addItem(help, "&Check for Signed Updates" + kEllipsis, [&state] { checkForUpdates(state); });
    addItem(help, "&About", [&state] {
        state.dialogs->about(
            "About Quillet",
            "Quillet " + fromUtf8Bytes(build::kVersion) +
                "\nWindows + Linux text editor that keeps every byte of your files.");
    });
}

}  // namespace

void installMenus(editorState& state) {
    auto* bar = new QMenuBar;
    buildFileMenu(state, bar);
    buildEditMenu(state, bar);
    buildViewMenu(state, bar);
    buildHelpMenu(state, bar);
    state.window->setMenuBar(bar);  // deletes the previous bar
}

}  // namespace quillet::app

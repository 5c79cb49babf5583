/*
 * Builds the File, Edit, View and Help menus onto a new menu bar and gives it to the window. Each
 * item is a QAction whose lambda captures references held in MenuTargets, so those objects must
 * outlive the menus. Recent Files and the two check marks are rebuilt or reset from Settings
 * signals, so the menus follow the settings however they change.
 */
#include "app/window/menus.h"

#include <QMenu>
#include <QMenuBar>

#include "app/commands/find_replace.h"
#include "app/commands/preferences.h"
#include "app/commands/tabs.h"
#include "app/editor/text_bytes.h"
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
    // The action is the connection's context, so the connection ends when the action is deleted,
    // as the Recent Files items are on each refill.
    QObject::connect(item, &QAction::triggered, item, action);
    return item;
}

// Recent Files, made again whenever the list changes.
void fillRecentFiles(QMenu* recent, const MenuTargets& targets) {
    // The old items go before the list is filled again, so the menu never shows a path twice.
    recent->clear();
    const std::vector<std::string>& files = targets.settings.values().RecentFiles;
    if (files.empty()) {
        recent->addAction("No recent files")->setEnabled(false);
        return;
    }
    // Two files of one name are told apart by their folders, shown on hovering.
    recent->setToolTipsVisible(true);
    for (const std::string& path : files) {
        QAction* item = addItem(recent, asMenuText(fromUtf8Bytes(baseName(path))),
                                [&files = targets.files, path] { files.openPath(path); });
        const QString folder = fromUtf8Bytes(dirName(path));
        item->setToolTip(folder);
        item->setStatusTip(folder);
        QObject::connect(item, &QAction::hovered, item,
                         [&status = targets.status, folder] { status.set(folder); });
    }
}

void buildFileMenu(QMenuBar* bar, const MenuTargets& targets) {
    QMenu* file = bar->addMenu("&File");
    addItem(file, "&New Tab", [&workspace = targets.workspace] { newDocument(workspace); });
    addItem(file, "&Open" + kEllipsis, [&files = targets.files] { files.open(); });
    QMenu* recent = file->addMenu("&Recent Files");
    fillRecentFiles(recent, targets);
    QObject::connect(&targets.settings, &Settings::recentFilesChanged, recent,
                     [recent, targets] { fillRecentFiles(recent, targets); });
    file->addSeparator();
    addItem(file, "&Save", [&files = targets.files] { files.save(); });
    addItem(file, "Save &As" + kEllipsis, [&files = targets.files] { files.saveAs(); });
    file->addSeparator();
    addItem(file, "&Close Tab", [&workspace = targets.workspace, &dialogs = targets.dialogs] {
        // Acts on the active tab at the time of the click, not at the time the menu was built.
        closeTab(workspace, dialogs, workspace.activeIndex());
    });
    // Straight past the close guard: nothing is asked and recovery files stay, holding
    // everything typed up to now.
    addItem(file, "&Quit", targets.quit);
}

void buildEditMenu(QMenuBar* bar, const MenuTargets& targets) {
    Workspace& workspace = targets.workspace;
    QMenu* edit = bar->addMenu("&Edit");
    addItem(edit, "&Undo", [&workspace] {
        // With no active document, the command does nothing.
        if (Document* document = workspace.active()) document->editor().undo();
    });
    addItem(edit, "&Redo", [&workspace] {
        if (Document* document = workspace.active()) document->editor().redo();
    });
    edit->addSeparator();
    addItem(edit, "Select &All", [&workspace] {
        if (Document* document = workspace.active()) document->editor().selectAllText();
    });
    edit->addSeparator();
    addItem(edit, "&Find" + kEllipsis, [&search = targets.search] { search.showFind(); });
    addItem(edit, "R&eplace" + kEllipsis, [&search = targets.search] { search.showReplace(); });
}

void buildViewMenu(QMenuBar* bar, const MenuTargets& targets) {
    Settings& settings = targets.settings;
    QMenu* view = bar->addMenu("&View");
    // The check marks follow the settings, whichever way they change.
    QAction* wrap = addItem(view, "Word &Wrap",
                            [&settings] { settings.setWordWrap(!settings.values().WordWrap); });
    wrap->setCheckable(true);
    // The initial state is set here because wordWrapChanged only reports later changes.
    wrap->setChecked(settings.values().WordWrap);
    QObject::connect(&settings, &Settings::wordWrapChanged, wrap,
                     [wrap, &settings] { wrap->setChecked(settings.values().WordWrap); });
    QAction* numbers = addItem(view, "&Line Numbers", [&settings] {
        settings.setLineNumbers(!settings.values().ShowLineNumbers);
    });
    numbers->setCheckable(true);
    numbers->setChecked(settings.values().ShowLineNumbers);
    QObject::connect(&settings, &Settings::lineNumbersChanged, numbers, [numbers, &settings] {
        numbers->setChecked(settings.values().ShowLineNumbers);
    });
    QMenu* theme = view->addMenu("&Theme");
    // These names go to Settings as written; no other theme can be chosen from the menu.
    addItem(theme, "&System", [&settings] { settings.setTheme("system"); });
    addItem(theme, "&Light", [&settings] { settings.setTheme("light"); });
    addItem(theme, "&Dark", [&settings] { settings.setTheme("dark"); });
    addItem(view, "&Preferences" + kEllipsis,
            [&settings, &dialogs = targets.dialogs] { showPreferences(settings, dialogs); });
}

void buildHelpMenu(QMenuBar* bar, const MenuTargets& targets) {
    QMenu* help = bar->addMenu("&Help");
    addItem(help, "&Check for Signed Updates" + kEllipsis,
            [&updates = targets.updates] { updates.check(); });
    addItem(help, "&About", [&dialogs = targets.dialogs] {
        dialogs.about("About Quillet",
                      "Quillet " + fromUtf8Bytes(build::kVersion) +
                          "\nWindows + Linux text editor that keeps every byte of your files.");
    });
}

}  // namespace

void installMenus(MainWindow& window, MenuTargets targets) {
    auto* bar = new QMenuBar;
    buildFileMenu(bar, targets);
    buildEditMenu(bar, targets);
    buildViewMenu(bar, targets);
    buildHelpMenu(bar, targets);
    // QMainWindow takes ownership of the bar, which is deleted with the window.
    window.setMenuBar(bar);
}

}  // namespace quillet::app

/*
 * Builds the running editor in a fixed order and ties its parts together with Qt signals. The
 * constructor prepares a recovery folder beside the settings file, creates recovery, file
 * commands, updates and the view, connects signals, installs menus and window keys, opens one
 * empty tab, then arms the close guard and starts autosave. start() shows the window and opens the
 * command-line files only once the recovery offer has finished. Every connection uses the window
 * as its context, so all of them end when the destructor deletes the window after stopping the
 * tasks.
 */
#include "app/session.h"

#include <QMetaObject>

#include "app/commands/close_guard.h"
#include "app/commands/disk_changes.h"
#include "app/commands/restore_recovery.h"
#include "app/commands/tabs.h"
#include "app/editor/editor_accessibility.h"
#include "app/editor/text_bytes.h"
#include "app/recovery/autosave.h"
#include "app/recovery/recovery_files.h"
#include "app/window/menus.h"
#include "app/window/qt_dialogs.h"
#include "app/window/window_keys.h"
#include "base/paths.h"
#include "uitheme/theme.h"

namespace quillet::app {

namespace {

// Before any editor exists: Qt keeps the accessible interface it first made for each.
MainWindow* makeWindow() {
    installEditorAccessibility();
    return new MainWindow;
}

}  // namespace

// Members are built in their declaration order, not the order written here; search_ takes
// workspace_, *dialogs_ and status_, all declared before it, so moving it up in the class would
// hand it unbuilt objects.
Session::Session(std::string settingsPath, std::vector<std::string> updateKeys,
                 config::Loaded settings, std::unique_ptr<Dialogs> dialogs)
    : settings_(settingsPath, std::move(settings)),
      window_(makeWindow()),
      ui_(new UiThreadQueue(window_)),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(window_)),
      search_(workspace_, *dialogs_, status_) {
    // The folder sits beside the settings file: for settings at /tmp/Quillet/config.toml it is
    // /tmp/Quillet/recovery.
    const std::string recoveryFolder = joinPath({dirName(settingsPath), "recovery"});
    recoveryReady_ = prepareRecoveryFolder(recoveryFolder);
    // When the folder could not be prepared, Recovery is given an empty folder path.
    recovery_ =
        std::make_unique<Recovery>(recoveryReady_ ? recoveryFolder : std::string(), workspace_);
    if (recoveryReady_) {
        const RecoveryOwnership* ownership = recovery_->ownership();
        // Left-over partial writes are swept only from a usable folder, passing the ownership mark
        // when Recovery reports one and null otherwise.
        removeInterruptedWrites(recoveryFolder, ownership ? &ownership->mark() : nullptr);
    }
    files_ = std::make_unique<Files>(workspace_, settings_, *dialogs_, status_);
    updates_ = std::make_unique<Updates>(std::move(updateKeys), settings_, *dialogs_, status_,
                                         tasks_, *ui_);
    // A raw pointer with no delete here; the window owns the view.
    view_ = new WindowView(*window_, workspace_, settings_, status_, notices_, *dialogs_);
    // Signals are connected before newDocument below, so the Workspace::added handler also wires
    // drops and zoom for the very first tab; the menus come after files_ and updates_ exist
    // because their targets reference them.
    connectSignals();
    installMenus(*window_, {.workspace = workspace_,
                            .settings = settings_,
                            .files = *files_,
                            .updates = *updates_,
                            .dialogs = *dialogs_,
                            .status = status_,
                            .search = search_,
                            .quit = [this] {
                                // The first callback closes past the close guard; the second
                                // starts the autosave task again.
                                guardedQuit(
                                    workspace_, tasks_, *recovery_, *dialogs_,
                                    [this] { window_->closeDirectly(); },
                                    [this] { startAutosave(tasks_, *ui_, *recovery_); });
                            }});
    installWindowKeys(*window_, workspace_, settings_, search_);
    newDocument(workspace_);
    // A failed folder leaves recovery off for the whole run, and the user sees the reason as a
    // notice.
    if (!recoveryReady_) {
        notices_.show(Notices::Concern::RecoveryFolder,
                      fromUtf8Bytes("Crash recovery is off: " + recoveryReady_.error().message));
    }
    // The guard is armed only once the window is complete, so closes before this point go straight
    // through.
    window_->setCloseGuarded(true);
    startAutosave(tasks_, *ui_, *recovery_);
}

Session::~Session() {
    tasks_.stopAll();
    delete window_;  // and with it every widget, the view and the queue
}

void Session::connectSignals() {
    window_->setAcceptDrops(true);
    QObject::connect(window_, &MainWindow::filesDropped, window_,
                     [this](const std::vector<std::string>& paths) { files_->openPaths(paths); });
    // Each added document gets its own drop and zoom connections, and these end with the window.
    QObject::connect(&workspace_, &Workspace::added, window_, [this](Document* document) {
        QObject::connect(
            document, &Document::filesDropped, window_,
            [this](const std::vector<std::string>& paths) { files_->openPaths(paths); });
        QObject::connect(&document->editor(), &ByteEditor::zoomRequested, window_,
                         [this](int steps) { settings_.zoomBy(steps); });
    });
    QObject::connect(window_, &MainWindow::activated, window_,
                     [this] { reloadChangedDocuments(workspace_, status_); });
    QObject::connect(window_, &MainWindow::closeRequested, window_, [this] {
        // guardedClose decides; when it allows the close, the guard is dropped first so the posted
        // close passes closeEvent without raising closeRequested again.
        guardedClose(workspace_, *recovery_, *dialogs_, [this] {
            // The guard runs inside the window's own close handling, where a nested close
            // would be ignored; the close is posted instead.
            window_->setCloseGuarded(false);
            QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
        });
    });
    QObject::connect(&settings_, &Settings::themeChanged, window_,
                     [this] { uitheme::apply(uitheme::For(settings_.values().Theme)); });
    QObject::connect(&settings_, &Settings::keptAside, window_, [this](const QString& message) {
        notices_.show(Notices::Concern::SettingsFile, message);
    });
    QObject::connect(&settings_, &Settings::saveFailed, window_, [this](const QString& message) {
        notices_.show(Notices::Concern::SettingsSave, message);
    });
    // A later successful save clears only the save-failure notice; a file kept aside stays
    // reported.
    QObject::connect(&settings_, &Settings::saveSucceeded, window_,
                     [this] { notices_.clear(Notices::Concern::SettingsSave); });
    QObject::connect(recovery_.get(), &Recovery::failuresChanged, window_, [this] {
        notices_.show(Notices::Concern::Snapshots, snapshotFailureNotice(*recovery_));
    });
}

void Session::start(std::vector<std::string> files) {
    window_->show();
    // The files are moved into the callback, so they are still there however late the recovery
    // answer comes; all of them open under one Settings::Batch that lives for the whole loop.
    offerRecoveredDocuments(workspace_, *recovery_, *dialogs_, status_,
                            [this, files = std::move(files)] {
                                const Settings::Batch batch(settings_);
                                for (const std::string& file : files)
                                    files_->openFromCommandLine(file);
                            });
}

}  // namespace quillet::app

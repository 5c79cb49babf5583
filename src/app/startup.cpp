#include "app/startup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/app_icon.h"
#include "app/close_guard.h"
#include "app/disk_changes.h"
#include "app/editor_accessibility.h"
#include "app/files.h"
#include "app/menus.h"
#include "app/qt_dialogs.h"
#include "app/recovery.h"
#include "app/status_line.h"
#include "app/tab_strip.h"
#include "app/updates.h"
#include "base/paths.h"
#include "build_settings.h"
#include "uitheme/theme.h"

namespace quillet::app {

namespace {

constexpr int kWindowWidth = 1050;
constexpr int kWindowHeight = 720;

void buildWindow(editorState& state) {
    state.window->setWindowTitle("Quillet");
    state.window->setWindowIcon(appIcon());
    // The first size fits the screen the window opens on: at most 90 % of its free area
    // (a small screen, or a large scale factor), centred.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
    const QSize size = free.isEmpty() ? QSize(kWindowWidth, kWindowHeight)
                                      : QSize(std::min(kWindowWidth, free.width() * 9 / 10),
                                              std::min(kWindowHeight, free.height() * 9 / 10));
    state.window->resize(size);
    if (!free.isEmpty())
        state.window->move(free.center() - QPoint(size.width(), size.height()) / 2);
    state.status = new StatusLine("Ready");
    state.tabBar = new QWidget;
    auto* strip = new QHBoxLayout(state.tabBar);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->addStretch();
    state.host = new QStackedWidget;

    state.tabScroll = new QScrollArea;
    state.tabScroll->setWidget(state.tabBar);
    state.tabScroll->setWidgetResizable(true);
    state.tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    state.tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    state.tabScroll->setFrameShape(QFrame::NoFrame);
    state.tabScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    state.tabScroll->setFixedHeight(state.tabBar->sizeHint().height() + 36);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(state.tabScroll);
    layout->addWidget(state.host, 1);
    layout->addWidget(state.status);
    state.window->setCentralWidget(central);
}

}  // namespace

std::string settingsPath() {
    if (const Result<std::string> path = config::Path()) return *path;
    const char* temporary = std::getenv("TMPDIR");
    const std::string folder = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
    return joinPath({folder, "Quillet", "config.toml"});
}

std::unique_ptr<editorState> runEditor(std::string cfgPath, std::string updatePub,
                                       config::Loaded settings, std::unique_ptr<Dialogs> dialogs,
                                       std::vector<std::string> files) {
    auto state = std::make_unique<editorState>();
    // Before any widget: Qt keeps the accessible interface it first made for each.
    installEditorAccessibility();
    state->window = new MainWindow;
    state->uiQueue = new UiThreadQueue(state->window);
    const std::string recoveryDir = joinPath({dirName(cfgPath), "recovery"});
    const Status recoveryReady = prepareRecoveryFolder(recoveryDir);
    if (recoveryReady) state->recoveryDir = recoveryDir;
    state->cfg = std::move(settings.config);
    state->cfgUnreadable = std::move(settings.error);
    state->cfgPath = std::move(cfgPath);
    state->updatePub = std::move(updatePub);
    state->dialogs = dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(state->window);
    buildWindow(*state);
    state->window->setAcceptDrops(true);
    editorState* target = state.get();
    state->window->onFilesDropped = [target](const std::vector<std::string>& dropped) {
        openPaths(*target, dropped);
    };
    state->window->onActivated = [target] { reloadChangedTabs(*target); };
    installMenus(*state);
    newDocument(*state);
    if (!recoveryReady)
        setStatus(*state, "Crash recovery is off: " + recoveryReady.error().message);
    setCloseIntercept(*state);
    startAutosave(*state);
    state->window->show();
    editorState* opened = state.get();
    restoreRecovery(*state, [opened, files = std::move(files)] {
        for (const std::string& file : files)
            openFromCommandLine(*opened, file);
    });
    return state;
}

std::unique_ptr<editorState> startFromSettings(std::vector<std::string> files) {
    QApplication::setApplicationName("Quillet");
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(build::kAppId.data(), static_cast<qsizetype>(build::kAppId.size())));

    std::string cfgPath = settingsPath();
    config::Loaded loaded = config::Load(cfgPath);  // on an error it holds the defaults
    uitheme::apply(uitheme::For(loaded.config.Theme));
    return runEditor(std::move(cfgPath), parseOptionalUpdateKey(), std::move(loaded), nullptr,
                     std::move(files));
}

}  // namespace quillet::app

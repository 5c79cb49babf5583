// Quillet: start-up. Settings, theme and update key come first, then the window; the
// program ends when the main window has closed.
#include <QApplication>

#include "app/startup.h"
#include "app/updates.h"
#include "build_settings.h"
#include "config/config.h"
#include "uitheme/theme.h"

int main(int argc, char** argv) {
    using namespace quillet;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillet");
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(build::kAppId.data(), static_cast<qsizetype>(build::kAppId.size())));

    std::string cfgPath = app::settingsPath();
    config::Loaded loaded = config::Load(cfgPath);  // on an error it holds the defaults
    uitheme::apply(uitheme::For(loaded.config.Theme));

    std::unique_ptr<app::editorState> state = app::runEditor(
        std::move(cfgPath), app::parseOptionalUpdateKey(), std::move(loaded.config), nullptr);
    const int status = QApplication::exec();
    state.reset();  // stops background tasks before the application object goes
    return status;
}

/*
 * Finds the settings file, loads it, applies its theme and builds the editor session, which it
 * returns to the caller to keep alive. settingsPath falls back to a Quillet folder in the
 * temporary directory when no configuration folder can be found.
 */
#include "app/startup.h"

#include <QApplication>
#include <cstdlib>

#include "app/commands/updates.h"
#include "base/fs_path.h"
#include "base/paths.h"
#include "build_settings.h"
#include "uitheme/theme.h"

namespace quillet::app {

std::string settingsPath() {
    // The configuration folder wins whenever config::Path can give one.
    if (const Result<std::string> path = config::Path()) return *path;
#ifdef _WIN32
    // GetTempPathW: %TMP%, %TEMP% or the user's profile, as UTF-16.
    std::error_code error;
    const std::string folder = utf8Path(std::filesystem::temp_directory_path(error));
#else
    const char* temporary = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset: TMPDIR="" gives /tmp/Quillet/config.toml.
    const std::string folder = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
#endif
    return joinPath({folder, "Quillet", "config.toml"});
}

std::unique_ptr<Session> runEditor(std::string cfgPath, std::vector<std::string> updateKeys,
                                   config::Loaded settings, std::unique_ptr<Dialogs> dialogs,
                                   std::vector<std::string> files) {
    auto session = std::make_unique<Session>(std::move(cfgPath), std::move(updateKeys),
                                             std::move(settings), std::move(dialogs));
    session->start(std::move(files));
    return session;
}

std::unique_ptr<Session> startFromSettings(std::vector<std::string> files) {
    QApplication::setApplicationName("Quillet");
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(build::kAppId.data(), static_cast<qsizetype>(build::kAppId.size())));

    std::string cfgPath = settingsPath();
    config::Loaded loaded = config::Load(cfgPath);  // on an error it holds the defaults
    // The theme is applied before the session exists, so the first window is already drawn with
    // it.
    uitheme::apply(uitheme::For(loaded.config.Theme));
    // Null dialogs make the session create real Qt dialogs over its window.
    return runEditor(std::move(cfgPath), parseUpdateKeys(), std::move(loaded), nullptr,
                     std::move(files));
}

}  // namespace quillet::app

// Start-up: where the settings live, and settings that reach the file.
#include "app/startup.h"

#include <cstdlib>

#include "base/paths.h"
#include "editor_fixture.h"
#include "support/scoped_env.h"

namespace quillet::test {
namespace {

#ifdef _WIN32
TEST(SettingsPath, FallsBackToTheTemporaryFolder) {
    const ScopedEnv appData("APPDATA", nullptr);
    const std::string path = app::settingsPath();
    EXPECT_TRUE(isAbsolutePath(path)) << path;
    EXPECT_TRUE(path.ends_with("\\Quillet\\config.toml")) << path;
    const ScopedEnv config("APPDATA", "C:\\Users\\u\\AppData\\Roaming");
    EXPECT_EQ(app::settingsPath(), "C:\\Users\\u\\AppData\\Roaming\\Quillet\\config.toml");
}
#else
TEST(SettingsPath, FallsBackToTheTemporaryFolder) {
    const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    const ScopedEnv home("HOME", nullptr);
    {
        const ScopedEnv tmp("TMPDIR", nullptr);
        EXPECT_EQ(app::settingsPath(), "/tmp/Quillet/config.toml");
    }
    {
        const ScopedEnv tmp("TMPDIR", "/var/tmp//x/");
        EXPECT_EQ(app::settingsPath(), "/var/tmp/x/Quillet/config.toml");
    }
    const ScopedEnv config("XDG_CONFIG_HOME", "/home/u/conf");
    EXPECT_EQ(app::settingsPath(), "/home/u/conf/Quillet/config.toml");
}
#endif

using Settings = EditorTest;

TEST_F(Settings, AThemeChoiceIsSavedAndAFailedSaveIsReported) {
    session->settings().setTheme("light");
    EXPECT_NE(readAll(folder.file("Quillet/config.toml")).find("theme = \"light\"\n"),
              std::string::npos);
    session->settings().setTheme("system");

    // The settings file can't be written: the save fails, and says so until a save works
    // again, whatever the status line shows meanwhile. On POSIX the settings folder is now a
    // file; on Windows, where the editor's running mark keeps the folder from going, a
    // folder stands in the file's place.
#ifdef _WIN32
    std::filesystem::remove(folder.file("Quillet/config.toml"));
    std::filesystem::create_directory(folder.file("Quillet/config.toml"));
    session->settings().setTheme("dark");
    const QString failed = notices();
    EXPECT_TRUE(failed.startsWith(QString::fromUtf8("Could not save settings: ")))
        << failed.toStdString();
#else
    std::filesystem::remove_all(folder.file("Quillet"));
    writeAll(folder.file("Quillet"), "");
    session->settings().setTheme("dark");
    const QString failed = QString::fromUtf8("Could not save settings: mkdir " +
                                             folder.file("Quillet") + ": Not a directory");
    EXPECT_EQ(notices(), failed);
#endif
    EXPECT_EQ(session->settings().values().Theme, "dark");
    type("x");
    EXPECT_TRUE(session->view().noticeLine().isVisibleTo(&session->window()));
    EXPECT_EQ(notices(), failed);

#ifdef _WIN32
    std::filesystem::remove(folder.file("Quillet/config.toml"));
#else
    std::filesystem::remove(folder.file("Quillet"));
#endif
    session->settings().setTheme("system");
    EXPECT_EQ(notices(), "");
    EXPECT_FALSE(session->view().noticeLine().isVisibleTo(&session->window()));
}

// One bad line makes the editor fall back to the defaults; the user's file, with their
// update address and recent files, is kept aside before the first save writes over it.
TEST_F(Settings, AFileThatFailedToLoadIsKeptAsideBeforeTheFirstSave) {
    session.reset();
    const std::string path = folder.file("Quillet/config.toml");
    const std::string original =
        "update_url = \"https://mine.example/latest.toml\"\nshow_line_numbers = no\n";
    writeAll(path, original);
    const config::Loaded loaded = config::Load(path);
    ASSERT_TRUE(loaded.error);
    start(loaded.config, {}, loaded.error);
    EXPECT_EQ(readAll(path), original);  // nothing written at start-up

    session->settings().setTheme("dark");
    EXPECT_EQ(readAll(path + ".bad"), original);
    EXPECT_EQ(config::Load(path).config.Theme, "dark");
    // Opening a file, whose message replaces the status line's, leaves the notice.
    writeAll(folder.file("opened.txt"), "text");
    session->files().openPath(folder.file("opened.txt"));
    EXPECT_EQ(status(), QString::fromUtf8("Opened: " + folder.file("opened.txt")));
    EXPECT_EQ(notices(),
              QString::fromUtf8("The settings file could not be read (" + loaded.error->message +
                                "); it was kept as " + path + ".bad"));
    session->settings().setTheme("system");
    EXPECT_FALSE(std::filesystem::exists(path + ".bad.2"));  // once only
    EXPECT_EQ(readAll(path + ".bad"), original);
}

}  // namespace
}  // namespace quillet::test

// The settings file on POSIX: where it is, its bits, and links kept.
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "config/config.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quillet::config {
namespace {

using test::permissionBits;
using test::readAll;
using test::ScopedEnv;
using test::TempDir;
using test::writeAll;

// Path() takes XDG_CONFIG_HOME when it is set and absolute, and cleans off its trailing '/'. When
// that is empty, it takes HOME plus ".config". A relative XDG value is refused rather than falling
// back to HOME.
TEST(Path, ComesFromXdgConfigHomeOrHome) {
    {
        const ScopedEnv xdg("XDG_CONFIG_HOME", "/x/conf/");
        const ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(Path().value(), "/x/conf/Quillet/config.toml");
    }
    {
        const ScopedEnv xdg("XDG_CONFIG_HOME", "");
        const ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(Path().value(), "/home/u/.config/Quillet/config.toml");
    }
    {
        const ScopedEnv xdg("XDG_CONFIG_HOME", "relative/conf");
        const ScopedEnv home("HOME", "/home/u");
        EXPECT_FALSE(Path());
    }
    {
        // With XDG_CONFIG_HOME given nullptr and HOME empty, neither source yields a folder, so no
        // path is returned.
        const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        const ScopedEnv home("HOME", "");
        EXPECT_FALSE(Path());
    }
}

TEST(Save, WritesTheSettingsFileForItsOwnerOnly) {
    TempDir dir;
    ASSERT_TRUE(Save(dir.file("Quillet/config.toml"), Default()));
    // 0600: read and write for the owner, nothing for group or others, checked on a file created
    // along with its missing parent folder.
    EXPECT_EQ(permissionBits(dir.file("Quillet/config.toml")), 0600u);
}

TEST(Save, ThroughALinkWritesItsTargetAndKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("dotfiles"));
    writeAll(dir.file("dotfiles/quillet.toml"), "theme = \"dark\"\n");
    std::filesystem::create_directories(dir.file("Quillet"));
    // The link target is relative, so it is resolved from the link's own folder, Quillet/, and
    // reaches dotfiles/quillet.toml.
    ASSERT_EQ(::symlink("../dotfiles/quillet.toml", dir.file("Quillet/config.toml").c_str()), 0);
    Config config = Default();
    config.Theme = "light";
    ASSERT_TRUE(Save(dir.file("Quillet/config.toml"), config));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("Quillet/config.toml")));
    // Loading the target directly shows that the new theme landed in the linked file, not in a
    // regular file that replaced the link.
    EXPECT_EQ(Load(dir.file("dotfiles/quillet.toml")).config.Theme, "light");
}

TEST(SetAside, MovesTheFileALinkLeadsToAndKeepsTheLink) {
    TempDir dir;
    writeAll(dir.file("target.toml"), "linked bad");
    ASSERT_EQ(::symlink("target.toml", dir.file("link.toml").c_str()), 0);
    // The .bad name is built from the target's name, target.toml, not the link's name, link.toml,
    // and the link itself is left in place.
    EXPECT_EQ(SetAside(dir.file("link.toml")).value(), dir.file("target.toml.bad"));
    EXPECT_EQ(readAll(dir.file("target.toml.bad")), "linked bad");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.toml")));
}

}  // namespace
}  // namespace quillet::config

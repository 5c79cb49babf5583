/*
 * Checks the settings record: its defaults, how Load reads config.toml one key at a time, how Save
 * writes it back, how SetAside moves a bad file out of the way, and how AddRecent orders the
 * recent-files list. Load always returns a usable Config; on an unreadable or unparsable file it
 * carries defaults with the error beside them. Save and Load must round-trip any value a caller
 * can store, except white space at either end.
 */
#include "config/config.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "base/paths.h"
#include "build_settings.h"
#include "support/temp_dir.h"

namespace quillet::config {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

// The update address comes from the build settings; only its scheme and ending are pinned here.
TEST(Default, HoldsTheDocumentedDefaults) {
    const Config defaults = Default();
    EXPECT_EQ(defaults.Theme, "system");
    EXPECT_TRUE(defaults.WordWrap);
    EXPECT_TRUE(defaults.ShowLineNumbers);
    EXPECT_EQ(defaults.RecentLimit, 10);
    EXPECT_TRUE(defaults.RecentFiles.empty());
    EXPECT_EQ(defaults.UpdateURL, build::kDefaultUpdateURL);
    EXPECT_TRUE(defaults.UpdateURL.starts_with("https://"));
    EXPECT_TRUE(defaults.UpdateURL.ends_with("/updates/latest.toml"));
}

TEST(LoadSave, AMissingFileGivesDefaultsAndTheFirstSaveWritesEveryLine) {
    TempDir dir;
    const std::string path = dir.file("Quillet/config.toml");
    const Loaded loaded = Load(path);
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.config, Default());

    ASSERT_TRUE(Save(path, loaded.config));
    // Keys are written in a fixed order. With an empty recent list no recent_ lines appear, and no
    // zoom line is written for the default record.
    EXPECT_EQ(readAll(path),
              "theme = \"system\"\n"
              "word_wrap = true\n"
              "show_line_numbers = true\n"
              "recent_limit = 10\n"
              "update_url = \"" +
                  Default().UpdateURL + "\"\n");
}

struct LoadCase {
    std::string_view text;
    // Each row starts from Default() and applies only the changes it expects, so an empty lambda
    // means the value was refused and the default kept.
    std::function<void(Config&)> expect;  // changes the defaults into the expected record
};

// A refused value falls back for that key alone. Theme is matched without regard to case but is
// not trimmed. Booleans accept 0 and F or FALSE in any case, but not "yes". recent_limit must be 1
// to 30, and quoted digits or a leading plus are accepted. update_url is trimmed and must not be
// blank. Zoom accepts -10 to 20.
TEST(Load, ReadsEachKeyOnItsOwnAndFallsBackPerKey) {
    const LoadCase cases[] = {
        {"theme = \"DARK\"", [](Config& c) { c.Theme = "dark"; }},
        {"theme = \"Light\"", [](Config& c) { c.Theme = "light"; }},
        {"theme = \" dark\"", [](Config&) {}},
        {"theme = \"solarized\"", [](Config&) {}},
        {"word_wrap = \"yes\"", [](Config&) {}},
        {"word_wrap = 0", [](Config& c) { c.WordWrap = false; }},
        {"word_wrap = \"F\"", [](Config& c) { c.WordWrap = false; }},
        {"show_line_numbers = false", [](Config& c) { c.ShowLineNumbers = false; }},
        {"show_line_numbers = \"False\"\nword_wrap = \"FALSE\"",
         [](Config& c) { c.ShowLineNumbers = c.WordWrap = false; }},
        {"recent_limit = 0", [](Config&) {}},
        {"recent_limit = 31", [](Config&) {}},
        {"recent_limit = \"ten\"", [](Config&) {}},
        {"recent_limit = 30", [](Config& c) { c.RecentLimit = 30; }},
        {"recent_limit = +5", [](Config& c) { c.RecentLimit = 5; }},
        {"recent_limit = \"7\"", [](Config& c) { c.RecentLimit = 7; }},
        {"update_url = \"  \"", [](Config&) {}},
        {"update_url = \"\"", [](Config&) {}},
        {"update_url = \" https://example.org/u.toml \"",
         [](Config& c) { c.UpdateURL = "https://example.org/u.toml"; }},
        {"recent_2 = \"/b\"", [](Config& c) { c.RecentFiles = {"/b"}; }},
        {"recent_1 = \"/a\"\nrecent_2 = \" \"\nrecent_3 = \" /c//d/ \"",
         [](Config& c) {
             // recent_N values are trimmed, blank ones are skipped, and numbering gaps are
             // allowed. The stored path is not cleaned, so "/c//d/" keeps its doubled and trailing
             // separators.
             c.RecentFiles = {"/a", "/c//d/"};
         }},
        {"recent_limit = 2\nrecent_1 = \"1\"\nrecent_2 = \"2\"\nrecent_3 = \"3\"\nrecent_5 = \"5\"",
         [](Config& c) {
             // Only as many recent entries as the limit are kept, taken in key order, so with a
             // limit of 2 only "1" and "2" remain.
             c.RecentLimit = 2;
             c.RecentFiles = {"1", "2"};
         }},
        {"zoom = 0", [](Config& c) { c.Zoom = 0; }},
        {"zoom = -10", [](Config& c) { c.Zoom = -10; }},
        {"zoom = 20", [](Config& c) { c.Zoom = 20; }},
        {"zoom = 21", [](Config&) {}},
        {"zoom = \"big\"", [](Config&) {}},
        {"unknown_key = true\n# comment\n", [](Config&) {}},
    };
    TempDir dir;
    // One file is rewritten for each row, so no row can see another's keys.
    for (const LoadCase& item : cases) {
        SCOPED_TRACE(item.text);
        writeAll(dir.file("config.toml"), item.text);
        Config expected = Default();
        item.expect(expected);
        const Loaded loaded = Load(dir.file("config.toml"));
        EXPECT_FALSE(loaded.error) << loaded.error->message;
        EXPECT_EQ(loaded.config, expected);
    }
}

TEST(Load, ABadFileGivesDefaultsAndTheError) {
    TempDir dir;
    writeAll(dir.file("config.toml"), "word_wrap = false\ntheme = dark\n");
    const Loaded unparsable = Load(dir.file("config.toml"));
    ASSERT_TRUE(unparsable.error);
    EXPECT_EQ(unparsable.error->message, "line 2: unsupported value");
    EXPECT_EQ(unparsable.config, Default());

    // A folder cannot be read as a file, so the error is set and the config falls back to
    // defaults.
    const Loaded unreadable = Load(dir.path());  // a folder
    ASSERT_TRUE(unreadable.error);
    EXPECT_EQ(unreadable.config, Default());
}

// An out-of-range limit is written as 10, and only recent_1 to recent_10 of the twelve files are
// written.
TEST(Save, ClampsTheLimitAndWritesAtMostThatManyFiles) {
    TempDir dir;
    Config config = Default();
    config.RecentLimit = 0;
    for (int i = 1; i <= 12; ++i)
        config.RecentFiles.push_back("/f" + std::to_string(i));
    ASSERT_TRUE(Save(dir.file("c.toml"), config));
    const std::string text = readAll(dir.file("c.toml"));
    EXPECT_NE(text.find("recent_limit = 10\n"), std::string::npos);
    EXPECT_NE(text.find("recent_10 = \"/f10\"\n"), std::string::npos);
    EXPECT_EQ(text.find("recent_11"), std::string::npos);
    EXPECT_EQ(config.RecentLimit, 0);  // the caller's record is not changed
}

// Quotes, backslashes, newlines, tabs, invalid UTF-8 bytes and multi-byte characters must all
// survive a save and load unchanged.
TEST(Save, AwkwardPathsComeBackUnchanged) {
    TempDir dir;
    Config config = Default();
    config.Theme = "dark";
    config.WordWrap = false;
    config.RecentLimit = 30;
    config.RecentFiles = {"/with \"quote\"", "/back\\slash", "/line\nfeed",
                          "/bytes\xFF\xFE",  "/tab\there",   "/\xC3\xA9t\xC3\xA9"};
    config.UpdateURL = "https://example.org/latest.toml?x=\"1\"";
    config.Zoom = -3;
    ASSERT_TRUE(Save(dir.file("c.toml"), config));
    const Loaded loaded = Load(dir.file("c.toml"));
    ASSERT_FALSE(loaded.error) << loaded.error->message;
    EXPECT_EQ(loaded.config, config);

    // White space at either end of a stored value does not survive.
    config.RecentFiles = {" /padded "};
    ASSERT_TRUE(Save(dir.file("c.toml"), config));
    EXPECT_EQ(Load(dir.file("c.toml")).config.RecentFiles, std::vector<std::string>{"/padded"});
}

TEST(Save, ReportsTheWritersError) {
    TempDir dir;
    writeAll(dir.file("file"), "");
    const Status result = Save(dir.file("file/config.toml"), Default());
    ASSERT_FALSE(result);
    // The message comes from creating the parent folder, which fails because a regular file named
    // "file" is in its place.
    EXPECT_EQ(result.error().message, "mkdir " + dir.file("file") + ": Not a directory");
}

// A file that failed to load moves aside before anything is written over it, to a name
// no earlier one holds.
TEST(SetAside, KeepsTheFileUnderAFreeNameBesideIt) {
    // Each call picks the first free name: ".bad", then ".bad.2" once ".bad" is taken. The file is
    // moved, not copied, so the original path is gone afterwards.
    TempDir dir;
    const std::string path = dir.file("config.toml");
    writeAll(path, "first bad");
    EXPECT_EQ(SetAside(path).value(), path + ".bad");
    writeAll(path, "second bad");
    EXPECT_EQ(SetAside(path).value(), path + ".bad.2");
    EXPECT_EQ(readAll(path + ".bad"), "first bad");
    EXPECT_EQ(readAll(path + ".bad.2"), "second bad");
    EXPECT_FALSE(std::filesystem::exists(path));
    // A missing file gives an error carrying the system code ENOENT rather than a new name.
    EXPECT_EQ(SetAside(dir.file("missing.toml")).error().osCode, ENOENT);
}

struct RecentCase {
    int64_t limit;
    std::vector<std::string> before;
    std::string_view added;
    std::vector<std::string> after;
};

// The added path is cleaned, and any existing entry whose cleaned form matches it, such as "/d//b"
// for "/d/b/", is removed before it goes first. The list is then cut to the limit. Entries that
// were already there keep their own spelling, like "/d/c/". An empty added path, or one that
// cleans to ".", leaves the list unchanged.
TEST(AddRecent, PutsTheCleanedPathFirstWithoutDuplicates) {
    const RecentCase cases[] = {
        {3, {"a", "b", "c"}, "x", {"x", "a", "b"}},
        {1, {"a", "b", "c"}, "x", {"x"}},
        {3, {"a", "b"}, "", {"a", "b"}},
        {3, {"a", "b"}, ".", {"a", "b"}},
        {3, {"a", "b"}, "./", {"a", "b"}},
        {10, {"/d/a", "/d//b", "/d/c/"}, "/d/b/", {"/d/b", "/d/a", "/d/c/"}},
        {10, {"/d/a", "/d/c"}, "/d/x/../c", {"/d/c", "/d/a"}},
        {2, {"/d/x", "/d/a", "/d/b"}, "/d/x", {"/d/x", "/d/a"}},
        {10, {}, "//first//", {"/first"}},
    };
    for (const RecentCase& item : cases) {
        Config config = Default();
        config.RecentLimit = item.limit;
        config.RecentFiles = item.before;
        config.AddRecent(item.added);
        // The added path comes first, cleaned in the platform's separators.
        std::vector<std::string> expected = item.after;
        // Only the first entry is the cleaned one in native separators. The older entries stay
        // exactly as they were given, so they are not converted.
        std::replace(expected[0].begin(), expected[0].end(), '/', kPathSeparator);
        EXPECT_EQ(config.RecentFiles, expected) << "adding " << item.added;
    }
}

}  // namespace
}  // namespace quillet::config

// What the base library asks of Windows: UTF-16 names, the system's wording of its
// errors, reading files, the read-only attribute and where links lead.
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <windows.h>

#include "base/error.h"
#include "base/file_mode.h"
#include "base/file_read.h"
#include "base/link_target.h"
#include "base/windows_api.h"
#include "support/system_words.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using test::systemWords;
using test::TempDir;

// A file named by UTF-8 bytes, written through the system's UTF-16 name.
void writeNamed(const std::string& path, std::string_view data) {
    std::ofstream out(std::filesystem::path(windows::widen(path).value()), std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

TEST(WindowsText, NamesCrossAsUtf16AndNeverThroughTheCodePage) {
    const std::string name = "d\xC3\xA9j\xC3\xA0 \xE6\x96\x87 \xF0\x9F\x98\x80.txt";  // déjà 文 😀
    const std::optional<std::wstring> wide = windows::widen(name);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, L"d\u00E9j\u00E0 \u6587 \U0001F600.txt");
    EXPECT_EQ(windows::narrow(*wide), name);
    EXPECT_FALSE(windows::widen("bad\xFF"));
}

TEST(WindowsErrors, AreWordedByTheSystem) {
    EXPECT_EQ(windows::failWith(ERROR_ACCESS_DENIED), EACCES);
    EXPECT_EQ(errno, EACCES);
    const Error denied = osError("open", R"(C:\x)", EACCES);
    EXPECT_EQ(denied.message, R"(open C:\x: )" + systemWords(ERROR_ACCESS_DENIED));
    EXPECT_NE(systemWords(ERROR_ACCESS_DENIED), "Permission denied");
    EXPECT_EQ(denied.osCode, EACCES);
    // Used once: the same errno set by the program later is worded by the C library.
    EXPECT_EQ(systemReason(EACCES), "Permission denied");
    EXPECT_EQ(windows::failWith(ERROR_FILE_NOT_FOUND), ENOENT);
    EXPECT_EQ(windows::failWith(ERROR_ALREADY_EXISTS), EEXIST);
}

TEST(WindowsFiles, ReadingNamesTheFileAndTheSystemsReason) {
    TempDir dir;
    const std::string name = dir.file("r\xC3\xA9sum\xC3\xA9.txt");
    writeNamed(name, std::string("a\r\n\0\xFF", 5));
    EXPECT_EQ(readFile(name, 100).value(), std::string("a\r\n\0\xFF", 5));

    const Result<std::string> missing = readFile(dir.file("missing"), 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().osCode, ENOENT);
    EXPECT_EQ(missing.error().message,
              "open " + dir.file("missing") + ": " + systemWords(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(readFile(dir.path(), 100).error().message, dir.path() + " is not a regular file");
}

TEST(WindowsFiles, TheReadOnlyAttributeStandsForThePermissionBits) {
    TempDir dir;
    const std::string path = dir.file("f.txt");
    writeNamed(path, "x");
    EXPECT_EQ(permissionBitsOr(path, 0), 0666u);
    ASSERT_TRUE(::SetFileAttributesW(windows::widen(path)->c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(permissionBitsOr(path, 0), 0444u);
    EXPECT_EQ(permissionBitsOr(dir.file("missing"), 0640), 0640u);
    ::SetFileAttributesW(windows::widen(path)->c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, AFileThatIsNoLinkIsItsOwnTarget) {
    TempDir dir;
    const std::string path = dir.file("plain.txt");
    writeNamed(path, "here");
    const Result<std::string> target = finalTarget(path);
    ASSERT_TRUE(target) << target.error().message;
    EXPECT_FALSE(target->starts_with(R"(\\?\)")) << *target;
    EXPECT_EQ(readFile(*target, 10).value(), "here");
    // Not there yet: as it is, for the writer to create.
    EXPECT_EQ(finalTarget(dir.file("new.txt")).value(), dir.file("new.txt"));
}

}  // namespace
}  // namespace quillet

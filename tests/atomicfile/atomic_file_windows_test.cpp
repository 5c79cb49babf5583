// The atomic writer on Windows: names in any script, the read-only attribute for the
// permission bits, and the destinations Windows protects.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <windows.h>

#include "atomicfile/atomic_file.h"
#include "base/file_mode.h"
#include "base/file_read.h"
#include "base/windows_api.h"
#include "support/system_words.h"
#include "support/temp_dir.h"

namespace quillet::atomicfile {
namespace {

using test::countEntriesWithPrefix;
using test::systemWords;
using test::TempDir;

constexpr std::string_view kTemporaryPrefix = ".quillet-save-";

// Converts a UTF-8 path to the wide string that the W-suffixed Windows calls and std::filesystem
// take here.
std::wstring wide(const std::string& path) {
    return windows::widen(path).value();
}

TEST(WindowsAtomicWrite, NamesInAnyScriptAreWrittenAsThemselves) {
    TempDir dir;
    // The file name mixes non-ASCII scripts in UTF-8. Finding it by its wide name and reading it
    // back shows the name reached the disk as itself.
    const std::string path = dir.file(
        "\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8 \xE7\xAC\x94\xE8\xAE\xB0.txt");
    ASSERT_TRUE(Write(path, "text", 0644));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(wide(path))));
    EXPECT_EQ(readFile(path, 10).value(), "text");
}

// Windows keeps only a read-only attribute, not permission bits. A mode with no write bit reads
// back as 0444, and 0600 reads back as 0666. The attribute is cleared at the end so the folder can
// be removed.
TEST(WindowsAtomicWrite, NoWriteBitMakesTheFileReadOnly) {
    TempDir dir;
    ASSERT_TRUE(Write(dir.file("kept.txt"), "fixed", 0444));
    EXPECT_EQ(permissionBitsOr(dir.file("kept.txt"), 0), 0444u);
    ASSERT_TRUE(Write(dir.file("open.txt"), "free", 0600));
    EXPECT_EQ(permissionBitsOr(dir.file("open.txt"), 0), 0666u);
    ::SetFileAttributesW(wide(dir.file("kept.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// What the destination is: left alone, the error in Windows' words, no temporary file.
void expectRefused(const TempDir& dir, const std::string& path, DWORD code) {
    // Each refusal comes from the final rename. The message starts with the temporary file's path
    // in the destination's folder and ends with the destination and Windows' text for the code. No
    // temporary file may be left.
    const Status result = Write(path, "new", 0644);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().message.starts_with("rename " + dir.file(".quillet-save-")))
        << result.error().message;
    EXPECT_TRUE(result.error().message.ends_with(" " + path + ": " + systemWords(code)))
        << result.error().message;
    EXPECT_EQ(countEntriesWithPrefix(dir.path(), kTemporaryPrefix), 0);
}

TEST(WindowsAtomicWrite, AReadOnlyDestinationIsRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.file("locked.txt");
    // Writing with mode 0444 sets the read-only attribute that causes the refusal. Afterwards the
    // attribute is cleared so the folder can be removed.
    ASSERT_TRUE(Write(path, "old", 0444));
    expectRefused(dir, path, ERROR_ACCESS_DENIED);
    ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readFile(path, 10).value(), "old");
}

TEST(WindowsAtomicWrite, ADestinationOpenInAnotherProgramIsRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.file("busy.txt");
    ASSERT_TRUE(Write(path, "old", 0644));
    // Opened the way a program that keeps its file locked opens it: shared for reading
    // only. Windows refuses to replace it with ERROR_ACCESS_DENIED.
    const HANDLE other = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    expectRefused(dir, path, ERROR_ACCESS_DENIED);
    ::CloseHandle(other);
    EXPECT_EQ(readFile(path, 10).value(), "old");
    // Once the other handle is closed the same write succeeds, so only the open handle caused the
    // refusal.
    ASSERT_TRUE(Write(path, "new", 0644));
    EXPECT_EQ(readFile(path, 10).value(), "new");
}

TEST(WindowsAtomicWrite, AFolderDestinationIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(std::filesystem::path(wide(dir.file("sub"))));
    // A folder at the destination is refused with ERROR_ACCESS_DENIED too, not a code specific to
    // folders.
    expectRefused(dir, dir.file("sub"), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace quillet::atomicfile

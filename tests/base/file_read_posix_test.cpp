// Reading files on POSIX: the system's wording, and what is not a regular file.
#include <cerrno>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_read.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using test::TempDir;
using test::writeAll;

TEST(ReadFile, ReportsTheSystemsError) {
    TempDir dir;
    const Result<std::string> missing = readFile(dir.file("missing"), 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().osCode, ENOENT);
    EXPECT_EQ(missing.error().message,
              "open " + dir.file("missing") + ": No such file or directory");
}

// Reading a folder, a FIFO or a device would fail, block the caller until a writer comes,
// or never end; each is refused when opened, naming it.
TEST(ReadFile, RefusesAnythingButARegularFile) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {dir.path(), fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        const Result<std::string> read = readFile(path, 100);
        ASSERT_FALSE(read) << path;
        EXPECT_EQ(read.error().message, path + " is not a regular file");
        EXPECT_EQ(ChunkedReader::open(path, 100).error().message, path + " is not a regular file");
    }
}

TEST(ChunkedReader, RefusesAFileKnownToBeTooLargeWhenOpening) {
    TempDir dir;
    // Sparse: 40 GiB of size and no blocks, as a hostile or broken file may be.
    const std::string huge = dir.file("huge");
    writeAll(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t{40} << 30), 0);
    const Result<ChunkedReader> reader = ChunkedReader::open(huge, size_t{256} << 20);
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error().message, huge + " is larger than the limit of 268435456 bytes");
}

// A file whose size is unknown up front is refused once the limit is crossed.
TEST(ChunkedReader, RefusesAFileThatTurnsOutTooLarge) {
    Result<ChunkedReader> reader = ChunkedReader::open("/proc/self/status", 10);
    ASSERT_TRUE(reader);
    const Status read = reader->readAll([](std::string_view) -> Status { return {}; });
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "/proc/self/status is larger than the limit of 10 bytes");
}

}  // namespace
}  // namespace quillet

// Reading files whole or in chunks, the same on every platform.
#include "base/file_read.h"

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

#include "base/read_ahead.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

TEST(ReadFile, ReturnsEveryByteUnchanged) {
    TempDir dir;
    // The explicit length 11 keeps the embedded NUL and the bytes after it; the CR, LF and high
    // byte must all come back unchanged.
    std::string content("a\r\nb\rc\0d\xFF\n", 11);
    content += std::string(3 << 20, 'x');  // bigger than one read chunk
    writeAll(dir.file("f"), content);
    const Result<std::string> read = readFile(dir.file("f"), content.size());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, content);

    writeAll(dir.file("empty"), "");
    // An empty file is read as an empty string, not an error.
    EXPECT_EQ(readFile(dir.file("empty"), 10).value(), "");
}

TEST(ReadFile, RefusesAFileOverTheLimit) {
    TempDir dir;
    writeAll(dir.file("f"), "12345");
    // Five bytes under a limit of 5 pass and under a limit of 4 fail, so a size equal to the limit
    // is allowed.
    EXPECT_EQ(readFile(dir.file("f"), 5).value(), "12345");
    const Result<std::string> over = readFile(dir.file("f"), 4);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, dir.file("f") + " is larger than the limit of 4 bytes");
}

// Every chunk the reader hands over, joined.
Result<std::string> readInChunks(const std::string& path, size_t limit, size_t* chunks = nullptr) {
    // An open failure, such as a missing file or a known size over the limit, is returned before
    // the sink runs.
    Result<ChunkedReader> reader = ChunkedReader::open(path, limit);
    if (!reader) return std::unexpected(reader.error());
    std::string joined;
    Status read = reader->readAll([&](std::string_view chunk) -> Status {
        joined.append(chunk);
        if (chunks != nullptr) ++*chunks;
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return joined;
}

TEST(ChunkedReader, HandsOverEveryByteInOrder) {
    TempDir dir;
    std::string content("a\r\nb\rc\0d\xFF\n", 11);
    // Decimal lines are appended until the text reaches 9 MiB, enough to need several chunks,
    // which the chunk count checks.
    for (int i = 0; content.size() < (9u << 20); ++i)
        content += std::to_string(i) + '\n';
    writeAll(dir.file("f"), content);
    size_t chunks = 0;
    const Result<std::string> read = readInChunks(dir.file("f"), content.size(), &chunks);
    ASSERT_TRUE(read) << read.error().message;
    // Compared with == so that a failure does not print both multi-megabyte strings.
    EXPECT_TRUE(*read == content);
    EXPECT_GT(chunks, 1u);

    writeAll(dir.file("empty"), "");
    // A limit of 0 still admits an empty file.
    EXPECT_EQ(readInChunks(dir.file("empty"), 0).value(), "");
}

TEST(ChunkedReader, FailsLikeReadFile) {
    TempDir dir;
    writeAll(dir.file("f"), "12345");
    EXPECT_EQ(readInChunks(dir.file("f"), 4).error().message,
              dir.file("f") + " is larger than the limit of 4 bytes");
    EXPECT_EQ(readInChunks(dir.file("missing"), 4).error().osCode, ENOENT);
}

TEST(ChunkedReader, StopsAtTheSinksFirstError) {
    TempDir dir;
    writeAll(dir.file("f"), std::string(9u << 20, 'x'));
    Result<ChunkedReader> reader = ChunkedReader::open(dir.file("f"), 100u << 20);
    ASSERT_TRUE(reader);
    int calls = 0;
    // The sink fails on its first chunk; readAll must return that same error and call the sink no
    // more.
    const Status read = reader->readAll([&](std::string_view) -> Status {
        ++calls;
        return fail("no room");
    });
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "no room");
    EXPECT_EQ(calls, 1);
}

// Read ahead into room of its own: the bytes arrive in order, in place, up to the room's
// size or the file's end, and what does not fit is left for the reader.
TEST(ReadAhead, FillsTheRoomInOrderAndLeavesTheRestToTheReader) {
    TempDir dir;
    std::string content;
    for (int i = 0; content.size() < (5u << 20); ++i)
        content += std::to_string(i) + (i % 7 ? "\n" : "\r\n");
    writeAll(dir.file("f"), content);
    // Room sizes cover none, part, all but one byte, exactly all, and more than the file.
    for (const size_t roomSize :
         {size_t{0}, size_t{1000}, content.size() - 1, content.size(), content.size() + 4096}) {
        SCOPED_TRACE(roomSize);
        Result<ChunkedReader> reader = ChunkedReader::open(dir.file("f"), content.size());
        ASSERT_TRUE(reader);
        const auto room = std::make_unique<char[]>(roomSize + 1);
        std::string arrived;
        {
            ReadAhead ahead(*reader, {room.get(), roomSize}, 64u << 10);
            for (;;) {
                const Result<std::span<char>> next = ahead.next();
                ASSERT_TRUE(next) << next.error().message;
                // An empty piece marks the end: the room is full or the file is done.
                if (next->empty()) break;
                EXPECT_EQ(next->data(), room.get() + arrived.size()) << "in place, in order";
                arrived.append(next->data(), next->size());
            }
        }
        // The ReadAhead is gone once its scope closes, so the reader continues; with a room of
        // 1000 bytes, the first 1000 arrive and readSome must return the remaining bytes.
        const size_t expected = std::min(roomSize, content.size());
        ASSERT_TRUE(arrived == content.substr(0, expected));
        const auto rest = std::make_unique<char[]>(content.size());
        // One call into a buffer of the file's size is expected to return everything left.
        const Result<size_t> left = reader->readSome({rest.get(), content.size()});
        ASSERT_TRUE(left);
        EXPECT_EQ(std::string_view(rest.get(), *left), std::string_view(content).substr(expected));
    }
}

// Dropped before every piece was taken, it stops reading and waits for its thread.
TEST(ReadAhead, StopsWhenDroppedEarly) {
    TempDir dir;
    writeAll(dir.file("f"), std::string(8u << 20, 'x'));
    Result<ChunkedReader> reader = ChunkedReader::open(dir.file("f"), 8u << 20);
    ASSERT_TRUE(reader);
    const auto room = std::make_unique<char[]>(8u << 20);
    {
        // Only the first piece is taken before the scope ends and the object is destroyed.
        ReadAhead ahead(*reader, {room.get(), 8u << 20}, 4096);
        ASSERT_TRUE(ahead.next());
    }
    // The reader is still usable, from wherever the thread stopped.
    const Result<size_t> more = reader->readSome({room.get(), 8u << 20});
    ASSERT_TRUE(more);
    // Less than all 8 MiB is left, so the reading thread had consumed at least the piece it handed
    // over.
    EXPECT_LT(*more, size_t{8} << 20);
}

}  // namespace
}  // namespace quillet

// What the editor asks the system about its files, on every platform: a file's stamp and
// kind, a private folder, an exclusive lock file, secure random bytes.
#include <array>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/file_status.h"
#include "base/lock_file.h"
#include "base/private_folder.h"
#include "base/random.h"
#include "support/temp_dir.h"

namespace quillet {
namespace {

using test::TempDir;

TEST(FileStatus, StampsAndKindsFollowWhatIsThere) {
    TempDir folder;
    const std::string file = folder.file("doc.txt");
    EXPECT_TRUE(isMissing(file));
    EXPECT_FALSE(nameIsTaken(file));
    EXPECT_FALSE(fileStampOf(file));

    test::writeAll(file, "one");
    const std::optional<FileStamp> first = fileStampOf(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 3);
    EXPECT_EQ(fileStampOf(file), first);  // nothing changed, nothing seen
    EXPECT_FALSE(isMissing(file));
    EXPECT_TRUE(nameIsTaken(file));
    EXPECT_TRUE(isRegularFileName(file));
    EXPECT_FALSE(isRegularFileName(folder.path()));

    test::writeAll(file, "three");  // another program's write
    const std::optional<FileStamp> second = fileStampOf(file);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    std::filesystem::remove(file);
    EXPECT_TRUE(isMissing(file));
    EXPECT_TRUE(isMissing(folder.file("no/such/folder/doc.txt")));
}

TEST(PrivateFolder, IsOnlyAFolderOfOurs) {
    TempDir folder;
    const std::string recovery = folder.file("recovery");
    EXPECT_FALSE(makeFolderPrivate(recovery));  // it must exist first
    std::filesystem::create_directories(recovery);
    EXPECT_TRUE(makeFolderPrivate(recovery));
    EXPECT_TRUE(makeFolderPrivate(recovery));  // an existing one of ours is kept

    test::writeAll(folder.file("plain"), "x");
    const Status refused = makeFolderPrivate(folder.file("plain"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, folder.file("plain") + " is not a folder");
}

TEST(LockFile, IsHeldByOneOwnerAndGoesWithIt) {
    TempDir folder;
    const std::string path = folder.file("id.lock");
    {
        const std::unique_ptr<LockFile> held = LockFile::acquire(path);
        ASSERT_TRUE(held);
        EXPECT_TRUE(held->inPlace());
        EXPECT_TRUE(nameIsTaken(path));
        EXPECT_FALSE(LockFile::acquire(path));  // taken, even by this process
    }
    EXPECT_FALSE(nameIsTaken(path));
    EXPECT_TRUE(LockFile::acquire(path));
    EXPECT_FALSE(LockFile::acquire(folder.file("no/such/folder/id.lock")));
}

TEST(SecureRandom, FillsEveryRequest) {
    std::array<unsigned char, 32> first{};
    std::array<unsigned char, 32> second{};
    ASSERT_TRUE(secureRandomBytes(first));
    ASSERT_TRUE(secureRandomBytes(second));
    EXPECT_NE(first, second);  // equal by chance once in 2^256
}

}  // namespace
}  // namespace quillet

#include "atomicfile/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "atomicfile/replace.h"
#include "atomicfile/syscalls.h"
#include "base/paths.h"

namespace quillet::atomicfile {

namespace {

constexpr std::string_view kTemporaryPrefix = ".quillet-save-";
constexpr int kMaxNameAttempts = 10000;
constexpr mode_t kDirectoryMode = 0755;
constexpr mode_t kTemporaryMode = 0600;
// Linux moves at most about 2 GiB per write(2).
constexpr size_t kMaxWriteChunk = size_t{1} << 30;

// Creates `directory` and its missing parents with `mode`; an existing directory is fine.
// Each new folder's entry is flushed into its parent before anything is made inside it:
// fsync(2) of a folder makes its own entries durable, not its entry in its parent, so
// without this a file saved into new folders could vanish with them after a power cut.
Status makeDirectories(const std::string& directory, mode_t mode) {
    const Syscalls& sys = syscalls();
    struct stat info {};
    if (sys.stat(directory.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        return std::unexpected(osError("mkdir", directory, ENOTDIR));
    }
    const std::string parent = dirName(directory);
    if (parent != directory) {
        if (auto made = makeDirectories(parent, mode); !made) return made;
    }
    if (sys.mkdir(directory.c_str(), mode) != 0) {
        const int error = errno;
        // Someone else may have made it meanwhile.
        if (sys.stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
        return std::unexpected(osError("mkdir", directory, error));
    }
    return syncDir(parent);
}

// An open temporary file. Until release() it is closed (errors ignored) and its name
// removed when the object goes away, so no failure path can leave it behind. Its errors
// name the destination: the user knows that file, never our temporary name.
class TemporaryFile {
  public:
    TemporaryFile(int fd, std::string path, std::string_view destination)
        : fd_(fd), path_(std::move(path)), destination_(destination) {}
    ~TemporaryFile() {
        if (fd_ >= 0) syscalls().close(fd_);
        if (!path_.empty()) syscalls().unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    Status close() {
        const int fd = std::exchange(fd_, -1);
        if (syscalls().close(fd) != 0)
            return std::unexpected(osError("close", destination_, errno));
        return {};
    }

    // The name now belongs to the destination: never remove it, since a concurrent
    // writer may already have drawn it again.
    void release() { path_.clear(); }

    // An unnamed file got its name: it is removed with the object from now on.
    void name(std::string path) { path_ = std::move(path); }

  private:
    int fd_;
    std::string path_;
    std::string destination_;
};

// Creates a new file under a random name in `directory`, beside `destination`; never opens
// an existing file.
Result<int> createExclusive(const std::string& directory, std::string_view destination,
                            std::string& path) {
    const Syscalls& sys = syscalls();
    int error = 0;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        path = joinPath({directory, std::string(kTemporaryPrefix) + std::to_string(sys.random())});
        const int fd = sys.open(path.c_str(), kTemporaryFileFlags, kTemporaryMode);
        if (fd >= 0) return fd;
        error = errno;
        // The user knows the file, not our temporary name: "cannot write the folder of
        // /home/u/notes.txt: Permission denied" says what to fix.
        if (error != EEXIST) {
            return std::unexpected(Error{"cannot write the folder of " + std::string(destination) +
                                             ": " + systemReason(error),
                                         error});
        }
    }
    return std::unexpected(osError("open", path, error));
}

// Writes one piece whole; `shown` names the file in errors.
Status writePiece(int fd, std::string_view data, const std::string& shown) {
    const Syscalls& sys = syscalls();
    while (!data.empty()) {
        const ssize_t written = sys.write(fd, data.data(), std::min(data.size(), kMaxWriteChunk));
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(osError("write", shown, errno));
        }
        if (written == 0) return fail("write " + shown + ": short write");
        data.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

// Sets the bits, has `produce` write the content, then flushes the data.
Status writeAndFlush(int fd, mode_t perm, const std::string& shown,
                     const std::function<Status(const PieceWriter&)>& produce) {
    const Syscalls& sys = syscalls();
    // Set explicitly, so the process's file-creation mask cannot narrow the bits.
    if (sys.fchmod(fd, perm & 0777) != 0) return std::unexpected(osError("chmod", shown, errno));
    const PieceWriter write = [fd, &shown](std::string_view piece) {
        return writePiece(fd, piece, shown);
    };
    if (Status produced = produce(write); !produced) return produced;
    if (sys.fsync(fd) != 0) return std::unexpected(osError("fsync", shown, errno));
    return {};
}

// Moves the named temporary file over the destination and flushes the folder.
Status putInPlace(TemporaryFile& file, std::string_view destination, const std::string& directory) {
    if (auto closed = file.close(); !closed) return closed;
    if (auto replaced = replace(file.path(), destination); !replaced) return replaced;
    file.release();
    return syncDir(directory);
}

// The way with no leftovers: the temporary file has no name until its bytes are on the
// disk, so a save killed before then leaves nothing beside the destination. Nothing, and
// nothing left behind, where the system or the file system can't make or name such a file.
std::optional<Status> writeUnnamed(const std::string& directory, std::string_view destination,
                                   mode_t perm,
                                   const std::function<Status(const PieceWriter&)>& produce) {
    const Syscalls& sys = syscalls();
    const int fd = sys.openUnnamed(directory.c_str(), kTemporaryMode);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
        return std::unexpected(Error{
            "cannot write the folder of " + std::string(destination) + ": " + systemReason(errno),
            errno});
    }
    TemporaryFile file(fd, {}, destination);
    if (Status written = writeAndFlush(fd, perm, std::string(destination), produce); !written)
        return written;
    std::string path;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        path = joinPath({directory, std::string(kTemporaryPrefix) + std::to_string(sys.random())});
        if (sys.nameUnnamed(fd, path.c_str()) == 0) {
            file.name(path);
            return putInPlace(file, destination, directory);
        }
        // Naming through /proc can fail where /proc is not mounted: the named way then.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::unexpected(osError("link", path, errno));
}

// Writes the file through the unnamed way where it can, the named way elsewhere. The
// unnamed way can find out only after writing that it can't name the file (no /proc):
// content that can be produced again is then written the named way; a stream can't.
Status writeVia(std::string_view path, mode_t perm,
                const std::function<Status(const PieceWriter&)>& produce, bool producibleTwice) {
    if (path.empty()) return fail("empty destination path");

    const std::string directory = dirName(path);
    if (auto made = makeDirectories(directory, kDirectoryMode); !made) return made;

    bool produced = false;
    const std::function<Status(const PieceWriter&)> once = [&](const PieceWriter& write) {
        produced = true;
        return produce(write);
    };
    if (std::optional<Status> done = writeUnnamed(directory, path, perm, once)) return *done;
    if (produced && !producibleTwice) {
        return fail("cannot name a new file in the folder of " + std::string(path));
    }

    // Elsewhere the temporary file has its random name from the start.
    std::string temporaryPath;
    const Result<int> fd = createExclusive(directory, path, temporaryPath);
    if (!fd) return std::unexpected(fd.error());
    TemporaryFile file(*fd, temporaryPath, path);
    if (Status written = writeAndFlush(file.fd(), perm, std::string(path), produce); !written)
        return written;
    return putInPlace(file, path, directory);
}

}  // namespace

Status Write(std::string_view path, std::string_view data, mode_t perm) {
    return Write(path, std::span<const std::string_view>(&data, 1), perm);
}

Status Write(std::string_view path, std::initializer_list<std::string_view> pieces, mode_t perm) {
    return Write(path, std::span<const std::string_view>(pieces.begin(), pieces.size()), perm);
}

Status Write(std::string_view path, std::span<const std::string_view> pieces, mode_t perm) {
    const auto writePieces = [pieces](const PieceWriter& write) -> Status {
        for (std::string_view piece : pieces) {
            if (Status written = write(piece); !written) return written;
        }
        return {};
    };
    return writeVia(path, perm, writePieces, true);
}

Status WriteStreamed(std::string_view path, mode_t perm,
                     const std::function<Status(const PieceWriter&)>& produce) {
    return writeVia(path, perm, produce, false);
}

Status MakeFolders(std::string_view folder, mode_t mode) {
    if (folder.empty()) return fail("empty folder path");
    return makeDirectories(cleanPath(folder), mode);
}

Status RemoveDurably(std::string_view path) {
    const std::string file(path);
    if (syscalls().unlink(file.c_str()) != 0) {
        if (errno == ENOENT) return {};  // nothing of ours to make durable
        return std::unexpected(osError("remove", file, errno));
    }
    return syncDir(dirName(file));
}

Status RenameNoReplace(std::string_view from, std::string_view to) {
    const Syscalls& sys = syscalls();
    const std::string source(from);
    const std::string target(to);
    if (sys.renameNoReplace(source.c_str(), target.c_str()) == 0) {
        if (Status flushed = syncDir(dirName(target)); !flushed) return flushed;
        const std::string sourceFolder = dirName(source);
        return sourceFolder == dirName(target) ? Status{} : syncDir(sourceFolder);
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return std::unexpected(osError("rename", source, target, errno));
    }
    if (sys.link(source.c_str(), target.c_str()) != 0)
        return std::unexpected(osError("rename", source, target, errno));
    if (Status flushed = syncDir(dirName(target)); !flushed) {
        sys.unlink(target.c_str());
        return flushed;
    }
    // Left under both names if this fails: nothing is lost either way.
    sys.unlink(source.c_str());
    return {};
}

Status SyncFolder(std::string_view folder) {
    return syncDir(folder);
}

}  // namespace quillet::atomicfile

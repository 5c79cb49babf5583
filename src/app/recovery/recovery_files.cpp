#include "app/recovery/recovery_files.h"

#include <algorithm>
#include <filesystem>

#include "atomicfile/atomic_file.h"
#include "base/base64.h"
#include "base/file_read.h"
#include "base/file_status.h"
#include "base/fs_path.h"
#include "base/paths.h"
#include "base/private_folder.h"

namespace quillet::app {

namespace {

constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kHeader = "path=";
// What the atomic writer names its temporary files.
constexpr std::string_view kInterruptedPrefix = ".quillet-save-";
// The header holds a path in base64: a few KiB at most for any path the system accepts.
constexpr size_t kMaxHeaderLine = size_t{64} << 10;
// A recovery file holds a snapshot the writer accepted plus its header line.
constexpr size_t kMaxRecoveryFile = kMaxSnapshotBytes + kMaxHeaderLine;

struct HeaderLine {
    std::string text;
    bool complete = false;
};

// Gathers a recovery file's header line from the front of what is read; returns what
// follows it in `chunk` (nothing while the line goes on).
std::string_view takeHeader(HeaderLine& header, std::string_view chunk) {
    if (header.complete) return chunk;
    const size_t feed = chunk.find('\n');
    header.text.append(chunk.substr(0, feed));
    if (feed == std::string_view::npos) return {};
    header.complete = true;
    return chunk.substr(feed + 1);
}

constexpr mode_t kFolderMode = 0700;

// What to compare the document's file with later: the file as it is when the snapshot is
// the newer of the two; otherwise the same with the snapshot's time, which can never match
// the file again, so that the older text is not saved over the newer file unasked.
std::optional<FileStamp> stampForRestored(const std::string& documentPath,
                                          const std::string& snapshotPath) {
    std::optional<FileStamp> stamp = fileStampOf(documentPath);
    const std::optional<FileStamp> snapshot = fileStampOf(snapshotPath);
    if (stamp && snapshot && stamp->modifiedNs > snapshot->modifiedNs)
        stamp->modifiedNs = snapshot->modifiedNs;
    return stamp;
}

}  // namespace

Status prepareRecoveryFolder(const std::string& folder) {
    if (Status made = atomicfile::MakeFolders(folder, kFolderMode); !made) return made;
    return makeFolderPrivate(folder);
}

void remakeRecoveryFolder(const std::string& folder) {
    (void)atomicfile::MakeFolders(folder, kFolderMode);
}

void removeInterruptedWrites(const std::string& folder, const LockFile* ownMark) {
    std::vector<std::string> marks;
    std::vector<std::string> interrupted;
    std::error_code error;
    for (std::filesystem::directory_iterator it(fsPath(folder), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = utf8Path(it->path().filename());
        const std::string path = joinPath({folder, name});
        if (isRunningMarkName(name)) {
            if (ownMark == nullptr || path != ownMark->path()) marks.push_back(path);
        } else if (name.starts_with(kInterruptedPrefix) && isRegularFileName(path)) {
            interrupted.push_back(path);
        }
    }
    if (error) return;
    bool othersRunning = false;
    for (const std::string& mark : marks) {
        // Taken, the mark was an ended editor's, and goes with the lock; refused, its
        // editor runs.
        if (!LockFile::acquire(mark)) othersRunning = true;
    }
    if (othersRunning) return;
    for (const std::string& path : interrupted)
        (void)atomicfile::RemoveDurably(path);
}

std::string recoveryFileName(std::string_view id) {
    return std::string(id) + std::string(kSuffix);
}

std::string recoveryFileHeader(std::string_view path) {
    std::string header(kHeader);
    header.append(encodeBase64(path)).push_back('\n');
    return header;
}

std::vector<OfferedFile> unownedRecoveryFiles(const std::string& folder,
                                              const RecoveryOwnership& ownership) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(fsPath(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::string name = utf8Path(it->path().filename());
        if (name.ends_with(kSuffix)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> ids;
    for (const std::string& name : names) {
        if (isRegularFileName(joinPath({folder, name})))
            ids.push_back(name.substr(0, name.size() - kSuffix.size()));
    }
    std::vector<OfferedFile> files;
    for (RecoveryOwnership::Claimed& claimed : ownership.claimUnowned(ids)) {
        std::string path = joinPath({folder, recoveryFileName(claimed.id)});
        files.push_back({std::move(path), std::move(claimed.id), std::move(claimed.claim)});
    }
    return files;
}

Result<Document*> readRecoveryFile(const OfferedFile& offered) {
    Result<ChunkedReader> reader = ChunkedReader::open(offered.path, kMaxRecoveryFile);
    if (!reader) return std::unexpected(reader.error());
    HeaderLine header;
    Result<Document*> document =
        Document::filled(offered.id, "", reader->sizeHint(), [&](DocumentBuilder& built) -> Status {
            Status read = reader->readAll([&](std::string_view chunk) -> Status {
                chunk = takeHeader(header, chunk);
                if (!header.complete && header.text.size() > kMaxHeaderLine)
                    return fail("no header line in " + offered.path);
                return built.append(chunk);
            });
            if (read && !header.complete) return fail("no header line in " + offered.path);
            return read;
        });
    if (!document) return document;
    std::string_view path = header.text;
    if (path.starts_with(kHeader)) path.remove_prefix(kHeader.size());
    (*document)->setPath(decodeBase64(path).value_or(""));
    if (!(*document)->path().empty())
        (*document)->setDiskStamp(stampForRestored((*document)->path(), offered.path));
    (*document)->setModified(true);
    return document;
}

}  // namespace quillet::app

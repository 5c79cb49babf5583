#include "app/recovery/snapshot_writer.h"

#include <mutex>

#include "app/recovery/recovery_files.h"
#include "atomicfile/atomic_file.h"
#include "base/file_status.h"
#include "base/paths.h"
#include "base/utf8.h"

namespace quillet::app {

using atomicfile::RemoveDurably;
using atomicfile::Write;

namespace {

constexpr mode_t kRecoveryMode = 0600;

// What the task copies out of an entry under its lock.
struct SnapshotRead {
    std::shared_ptr<const std::string> text;
    std::string path;
    uint64_t version = 0;
    uint64_t textVersion = 0;  // what a write of `text` brings the file up to
    bool needed = false;
    bool owned = false;  // this editor has claimed the file
};

SnapshotRead readSnapshot(const RecoveryEntry& entry) {
    const std::shared_lock lock(entry.mutex);
    return {entry.text,        entry.path,   entry.version,
            entry.textVersion, entry.needed, entry.claim != nullptr};
}

}  // namespace

std::vector<SnapshotOutcome> SnapshotWriter::write(
    const std::vector<std::shared_ptr<RecoveryEntry>>& entries) {
    std::vector<SnapshotOutcome> outcomes;
    if (folder_.empty()) return outcomes;
    for (const std::shared_ptr<RecoveryEntry>& entry : entries) {
        const SnapshotRead first = readSnapshot(*entry);
        if (!first.needed || !first.text) continue;
        if (trimWhiteSpace(*first.text).empty()) {
            outcomes.push_back({entry->id, std::nullopt});
            continue;
        }
        if (first.text->size() > maxBytes_) {
            outcomes.push_back({entry->id, Error{"the text is larger than the recovery limit of " +
                                                 std::to_string(maxBytes_) + " bytes"}});
            continue;
        }
        if (!first.owned) {
            outcomes.push_back({entry->id, Error{"its recovery file could not be claimed"}});
            continue;
        }
        const std::string file = joinPath({folder_, recoveryFileName(entry->id)});
        const auto written = writtenVersions_.find(entry->id);
        // An unchanged snapshot whose file is in place costs nothing.
        if (written != writtenVersions_.end() && written->second == first.textVersion &&
            isRegularFileName(file)) {
            continue;
        }
        const SnapshotRead second = readSnapshot(*entry);
        if (second.version != first.version || !second.needed) continue;

        // The folder may have been removed meanwhile; the writer alone would make it 0755.
        remakeRecoveryFolder(folder_);
        if (Status done = Write(file, {recoveryFileHeader(first.path), *first.text}, kRecoveryMode);
            !done) {
            writtenVersions_.erase(entry->id);
            outcomes.push_back({entry->id, done.error()});
            continue;
        }
        // The version of the text written, not the entry's: typing since the copy was taken
        // must still be written at the next tick.
        writtenVersions_[entry->id] = first.textVersion;
        outcomes.push_back({entry->id, std::nullopt});
        // A save, close or discard may have cleared the snapshot while the file was being
        // written; the file must not outlive that.
        const SnapshotRead after = readSnapshot(*entry);
        if (after.version != first.version && !after.needed) (void)RemoveDurably(file);
    }
    return outcomes;
}

}  // namespace quillet::app

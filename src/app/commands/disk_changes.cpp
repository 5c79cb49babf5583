#include "app/commands/disk_changes.h"

#include "base/file_status.h"

namespace quillet::app {

bool changedOnDisk(const Document& document) {
    if (document.path().empty() || !document.diskStamp()) return false;
    const std::optional<FileStamp> now = fileStampOf(document.path());
    return now && *now != *document.diskStamp();
}

void reloadChangedDocuments(const Workspace& workspace, StatusMessage& status) {
    std::string failed;  // every document that could not be read again, with its reason
    for (Document* document : workspace.documents()) {
        // Only a file this editor has seen can be deleted; one never saved has no stamp.
        if (!document->path().empty() && document->diskStamp() && isMissing(document->path())) {
            document->markDeletedOnDisk();
            continue;
        }
        if (document->isDeletedOnDisk()) document->markBackOnDisk();
        if (document->isModified() || !changedOnDisk(*document)) continue;
        if (Status done = document->reload(document->path(), kReadLimit); !done) {
            failed += (failed.empty() ? "Could not reload " : "; ") + document->path() + ": " +
                      done.error().message;
        }
    }
    if (!failed.empty()) status.set(failed);
}

}  // namespace quillet::app

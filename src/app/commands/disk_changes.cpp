#include "app/commands/disk_changes.h"

#include "base/file_status.h"

namespace quillet::app {

bool changedOnDisk(const Document& document) {
    if (document.path().empty() || !document.diskStamp()) return false;
    const std::optional<FileStamp> now = fileStampOf(document.path());
    return now && *now != *document.diskStamp();
}

void reloadChangedDocuments(const Workspace& workspace, StatusMessage& status) {
    for (Document* document : workspace.documents()) {
        if (document->isModified() || !changedOnDisk(*document)) continue;
        if (Status done = document->reload(document->path(), kReadLimit); !done)
            status.set("Could not reload " + document->path() + ": " + done.error().message);
    }
}

}  // namespace quillet::app

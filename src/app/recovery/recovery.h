#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/model/workspace.h"
#include "app/recovery/recovery_entry.h"
#include "app/recovery/snapshot_writer.h"

namespace quillet::app {

// Keeps a recovery entry for each open document and follows the documents' signals: an
// edit moves the snapshot on, a save, a close or a discard clears it and removes its file.
// The autosave task sees the entries only, never a document.
class Recovery : public QObject {
    Q_OBJECT

  public:
    // `folder` empty: the editor keeps no recovery files.
    Recovery(std::string folder, Workspace& workspace, QObject* parent = nullptr);

    const std::string& folder() const { return folder_; }
    // Null when the editor keeps no recovery files or could not mark itself as running.
    const RecoveryOwnership* ownership() const { return ownership_.get(); }

    // The document's recovery file; empty when the editor keeps none.
    std::string filePath(const Document& document) const;

    // The UI thread's share of a tick: copies out the text of every document whose needed
    // snapshot went stale since the last tick (one copy per changed document, none per
    // keystroke) and returns the entries in tab order. The copy goes into the entry's
    // previous buffer when nothing else holds it, so a big document costs one copy into
    // memory already in use.
    std::vector<std::shared_ptr<RecoveryEntry>> takeSnapshots();

    // The document's entry, as the autosave task sees it.
    RecoveryEntry& entryOf(const Document& document) const;

    // The snapshot is no longer needed; its recovery file goes.
    void clear(const Document& document);

    // A document restored from its recovery file keeps that file, under the claim made
    // when it was offered, until it is saved, closed or discarded.
    void adoptRestored(const Document& document, std::unique_ptr<RecoveryClaim> claim);

    // Takes in what the writer made of the snapshots, on the UI thread.
    void noteOutcomes(const std::vector<SnapshotOutcome>& outcomes);
    // Why each open document's latest snapshot attempt failed, by document id; a document
    // leaves the list when a later attempt succeeds or its snapshot is no longer needed.
    const std::map<std::string, Error>& failures() const { return failures_; }
    // A document with unsaved changes that no recovery file holds: the editor keeps none,
    // or the last attempt to write this document's failed.
    bool isUnprotected(const Document& document) const;

  signals:
    void failuresChanged();

  private:
    void track(Document* document);
    void forget(Document* document);
    // The snapshot moves on: one more version, needed, and its text stale until the next
    // tick copies the document out.
    void snapshotStep(const Document& document);
    // Claims the recovery file of a document whose snapshot is needed, before its first
    // write; claims it again if the folder was removed and the owner file with it.
    void holdClaim(RecoveryEntry& entry);

    std::string folder_;
    std::unique_ptr<RecoveryOwnership> ownership_;
    Workspace& workspace_;
    std::unordered_map<const Document*, std::shared_ptr<RecoveryEntry>> entries_;
    std::map<std::string, Error> failures_;
};

}  // namespace quillet::app

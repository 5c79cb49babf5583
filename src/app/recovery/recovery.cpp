#include "app/recovery/recovery.h"

#include <mutex>

#include "app/recovery/recovery_files.h"
#include "atomicfile/atomic_file.h"
#include "base/paths.h"

namespace quillet::app {

Recovery::Recovery(std::string folder, Workspace& workspace, QObject* parent)
    : QObject(parent),
      folder_(std::move(folder)),
      ownership_(folder_.empty() ? nullptr : RecoveryOwnership::start(folder_)),
      workspace_(workspace) {
    for (Document* document : workspace.documents())
        track(document);
    connect(&workspace, &Workspace::added, this, &Recovery::track);
    connect(&workspace, &Workspace::removed, this, &Recovery::forget);
}

std::string Recovery::filePath(const Document& document) const {
    if (folder_.empty()) return {};
    return joinPath({folder_, recoveryFileName(document.id())});
}

void Recovery::track(Document* document) {
    auto entry = std::make_shared<RecoveryEntry>(document->id());
    entry->path = document->path();
    entries_[document] = std::move(entry);
    connect(document, &Document::edited, this, [this, document] { snapshotStep(*document); });
    connect(document, &Document::saved, this, [this, document] { clear(*document); });
    connect(document, &Document::pathChanged, this, [this, document] {
        RecoveryEntry& tracked = entryOf(*document);
        const std::unique_lock lock(tracked.mutex);
        tracked.path = document->path();
    });
}

void Recovery::forget(Document* document) {
    clear(*document);
    if (failures_.erase(document->id()) > 0) emit failuresChanged();
    document->disconnect(this);
    entries_.erase(document);
}

RecoveryEntry& Recovery::entryOf(const Document& document) const {
    return *entries_.at(&document);
}

void Recovery::snapshotStep(const Document& document) {
    RecoveryEntry& entry = entryOf(document);
    const std::unique_lock lock(entry.mutex);
    entry.stale = true;
    ++entry.version;
    entry.needed = true;
}

void Recovery::clear(const Document& document) {
    RecoveryEntry& entry = entryOf(document);
    {
        const std::unique_lock lock(entry.mutex);
        ++entry.version;
        entry.needed = false;
    }
    if (failures_.erase(document.id()) > 0) emit failuresChanged();
    // A missing file is the normal case. The removal is flushed before the save or close
    // counts as done: a snapshot that came back after a power cut would be offered as
    // unsaved work, older than what was saved.
    if (const std::string file = filePath(document); !file.empty())
        (void)atomicfile::RemoveDurably(file);
}

void Recovery::adoptRestored(const Document& document, std::unique_ptr<RecoveryClaim> claim) {
    RecoveryEntry& entry = entryOf(document);
    const std::unique_lock held(entry.mutex);
    entry.needed = true;
    ++entry.version;
    // Its file holds the text already: nothing to copy out or write until the next edit.
    // Rewriting ten thousand restored files at the first tick would keep the autosave
    // task from anything typed meanwhile.
    entry.text.reset();
    entry.stale = false;
    entry.claim = std::move(claim);
}

void Recovery::noteOutcomes(const std::vector<SnapshotOutcome>& outcomes) {
    if (outcomes.empty()) return;
    // Only documents still open and still needing their snapshot: one saved or closed
    // since the pass began has nothing left to fail.
    std::unordered_map<std::string_view, const RecoveryEntry*> needed;
    for (const auto& [document, entry] : entries_) {
        if (entry->needed) needed.emplace(entry->id, entry.get());
    }
    bool changed = false;
    for (const SnapshotOutcome& outcome : outcomes) {
        if (outcome.failure && needed.contains(outcome.id)) {
            auto [it, added] = failures_.try_emplace(outcome.id, *outcome.failure);
            changed |= added || it->second.message != outcome.failure->message;
            it->second = *outcome.failure;
        } else {
            changed |= failures_.erase(outcome.id) > 0;
        }
    }
    if (changed) emit failuresChanged();
}

bool Recovery::isUnprotected(const Document& document) const {
    return document.isModified() && (folder_.empty() || failures_.contains(document.id()));
}

void Recovery::holdClaim(RecoveryEntry& entry) {
    if (!ownership_ || (entry.claim && entry.claim->inPlace())) return;
    remakeRecoveryFolder(folder_);
    const bool reclaimed = entry.claim != nullptr;
    std::unique_ptr<RecoveryClaim> claim = ownership_->claim(entry.id);
    const std::unique_lock lock(entry.mutex);
    entry.claim = std::move(claim);
    // The folder went with the recovery file in it: a restored document's text must be
    // copied out again to be written.
    if (reclaimed) entry.stale = true;
}

std::vector<std::shared_ptr<RecoveryEntry>> Recovery::takeSnapshots() {
    std::vector<std::shared_ptr<RecoveryEntry>> taken;
    taken.reserve(workspace_.size());
    for (const Document* document : workspace_.documents()) {
        const std::shared_ptr<RecoveryEntry>& entry = entries_.at(document);
        taken.push_back(entry);
        if (!entry->needed) continue;
        holdClaim(*entry);
        if (!entry->stale) continue;
        std::shared_ptr<const std::string> previous;
        {
            const std::unique_lock lock(entry->mutex);
            previous = std::move(entry->text);
        }
        // The writer runs after this job and lets go of its snapshots when done, so the
        // previous buffer is normally free again. Snapshots are created non-const.
        auto text = previous.use_count() == 1 ? std::const_pointer_cast<std::string>(previous)
                                              : std::make_shared<std::string>();
        previous.reset();
        document->editor().copyBytes(*text);
        const std::unique_lock lock(entry->mutex);
        entry->text = std::move(text);
        entry->textVersion = entry->version;
        entry->stale = false;
    }
    return taken;
}

}  // namespace quillet::app

#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>

#include "app/recovery/ownership.h"

namespace quillet::app {

// What the autosave task knows of one document: a plain record, shared between the UI
// thread and the task. Nothing in it is a Qt object, so its last reference may go on
// either thread.
//
// Lock rules:
//  - `id` never changes and is read without the lock.
//  - Only the UI thread writes the other fields, and only while holding `mutex`
//    exclusively; it may read them without the lock, as nobody else writes them.
//  - The autosave task reads them only under a shared lock, copies what it needs and lets
//    go before it writes anything to disk; it never changes them.
//  - Nobody holds two entries' locks at once, and nothing waits for the UI thread while
//    holding one.
struct RecoveryEntry {
    explicit RecoveryEntry(std::string documentId) : id(std::move(documentId)) {}

    const std::string id;  // names the recovery file
    mutable std::shared_mutex mutex;
    std::string path;  // the document's, written into the file's header
    // The text of the latest snapshot. A keystroke only marks it stale; the UI thread's
    // share of the next tick copies the document out.
    std::shared_ptr<const std::string> text;
    bool stale = true;
    uint64_t version = 0;      // moves at every edit, save, close and discard
    uint64_t textVersion = 0;  // the version `text` was copied at
    bool needed = false;       // unsaved edits exist: a recovery file should hold them
    // Marks the recovery file as this running editor's; none is written without it.
    std::unique_ptr<RecoveryClaim> claim;
};

}  // namespace quillet::app

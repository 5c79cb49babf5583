#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/recovery/recovery_entry.h"
#include "app/recovery/recovery_files.h"
#include "base/error.h"

namespace quillet::app {

// What became of a needed snapshot at one pass: written (or blank, needing no file), or
// why its recovery file does not hold it.
struct SnapshotOutcome {
    std::string id;
    std::optional<Error> failure;
};

// The background side of a tick: writes each needed, non-blank snapshot that did not
// change while it was checked, and only when it moved since its last write or its file is
// gone. Returns an outcome for every needed snapshot it wrote or failed to write; one left
// as it was, unchanged or changed meanwhile, has none.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::string folder, size_t maxBytes = kMaxSnapshotBytes)
        : folder_(std::move(folder)), maxBytes_(maxBytes) {}
    std::vector<SnapshotOutcome> write(const std::vector<std::shared_ptr<RecoveryEntry>>& entries);

  private:
    std::string folder_;
    size_t maxBytes_;  // larger snapshots could not be read back: they fail instead
    std::map<std::string, uint64_t> writtenVersions_;  // by document id
};

}  // namespace quillet::app

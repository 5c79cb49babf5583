#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/recovery/recovery_entry.h"

namespace quillet::app {

// The background side of a tick: writes each needed, non-blank snapshot that did not
// change while it was checked, and only when it moved since its last write or its file is
// gone.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::string folder) : folder_(std::move(folder)) {}
    void write(const std::vector<std::shared_ptr<RecoveryEntry>>& entries);

  private:
    std::string folder_;
    std::map<std::string, uint64_t> writtenVersions_;  // by document id
};

}  // namespace quillet::app

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/lock_file.h"

// Which running editor owns each recovery file, at one lock per editor rather than one per
// file: thousands of recovery files must not use up the process's descriptors.
//
// Every editor holds its running mark, "running-<editor>.lock", locked for as long as it
// runs. An empty owner file "<id>.<editor>.owner" says that editor owns "<id>.recovery";
// the claim counts while that editor's mark is held, and dies with it however the editor
// ends. Claims on files found in the folder are made under "claim.lock", so two editors
// starting together never both take one.
namespace quillet::app {

// One recovery file claimed by this editor, until the object goes with its owner file.
class RecoveryClaim {
  public:
    explicit RecoveryClaim(std::string ownerFile) : ownerFile_(std::move(ownerFile)) {}
    ~RecoveryClaim();
    RecoveryClaim(const RecoveryClaim&) = delete;
    RecoveryClaim& operator=(const RecoveryClaim&) = delete;

    // The owner file is still there: a folder removed and made again took it along.
    bool inPlace() const;

  private:
    std::string ownerFile_;
};

class RecoveryOwnership {
  public:
    // Marks this editor as running in `folder`; null when the mark can't be made.
    static std::unique_ptr<RecoveryOwnership> start(const std::string& folder);

    const LockFile& mark() const { return *mark_; }

    // Claims the recovery file of a new document, whose id only this editor knows; null
    // when the owner file can't be made.
    std::unique_ptr<RecoveryClaim> claim(std::string_view id) const;

    struct Claimed {
        std::string id;
        std::unique_ptr<RecoveryClaim> claim;
    };
    // Of the recovery files `ids` found in the folder, those no running editor owns, each
    // claimed now by this one, in the order given. Nothing when another editor is claiming
    // for longer than a few seconds.
    std::vector<Claimed> claimUnowned(const std::vector<std::string>& ids) const;

  private:
    RecoveryOwnership(std::string folder, std::string editor, std::unique_ptr<LockFile> mark)
        : folder_(std::move(folder)), editor_(std::move(editor)), mark_(std::move(mark)) {}
    std::string ownerFile(std::string_view id, std::string_view editor) const;

    std::string folder_;
    std::string editor_;  // this editor's name in marks and owner files
    std::unique_ptr<LockFile> mark_;
};

// The running marks' names, for the folder's other readers.
bool isRunningMarkName(std::string_view name);

}  // namespace quillet::app

/*
 * Tracks, with files alone, which running editor owns each recovery id in a shared folder. Each
 * editor keeps a lock on its running mark, under a random name, for as long as its
 * RecoveryOwnership holds it. Owning an id means an empty owner file naming both the id and the
 * editor, and it is removed when its RecoveryClaim goes. claimUnowned takes the folder's claim
 * lock, reads every owner file, probes each owner's mark, and claims the ids that no running
 * editor owns.
 */
#include "app/recovery/ownership.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/model/document.h"
#include "base/file_status.h"
#include "base/fs_path.h"
#include "base/paths.h"

namespace quillet::app {

namespace {

constexpr std::string_view kRunningPrefix = "running-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kOwnerSuffix = ".owner";
constexpr std::string_view kClaimLock = "claim.lock";
// Another editor claims for as long as it takes to list the folder and make its owner
// files: well under a second for 10,000 recovery files.
constexpr auto kClaimWait = std::chrono::seconds(5);
// Up to about 250 tries of the claim lock, one every 20 ms, within kClaimWait.
constexpr auto kClaimRetry = std::chrono::milliseconds(20);

std::string runningMarkName(std::string_view editor) {
    return std::string(kRunningPrefix) + std::string(editor) + std::string(kLockSuffix);
}

// "<id>.<editor>.owner": editor names have no dot, ids may.
struct OwnerName {
    std::string id;
    std::string editor;
};
// The last dot splits id from editor: doc.v2.e7.owner gives id doc.v2 and editor e7.
std::optional<OwnerName> parseOwnerName(std::string_view name) {
    if (!name.ends_with(kOwnerSuffix)) return std::nullopt;
    name.remove_suffix(kOwnerSuffix.size());
    const size_t dot = name.rfind('.');
    // A name with no dot, an empty id or an empty editor is refused, as with .e7.owner or
    // doc..owner.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    return OwnerName{std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

bool makeEmptyFile(const std::string& path) {
    std::ofstream file(fsPath(path), std::ios::binary | std::ios::trunc);
    return file.good();
}

std::unique_ptr<LockFile> waitForLock(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + kClaimWait;
    for (;;) {
        if (std::unique_ptr<LockFile> lock = LockFile::acquire(path)) return lock;
        if (std::chrono::steady_clock::now() > end) return nullptr;
        std::this_thread::sleep_for(kClaimRetry);
    }
}

}  // namespace

RecoveryClaim::~RecoveryClaim() {
    std::error_code ignored;
    std::filesystem::remove(fsPath(ownerFile_), ignored);
}

bool RecoveryClaim::inPlace() const {
    return isRegularFileName(ownerFile_);
}

std::unique_ptr<RecoveryOwnership> RecoveryOwnership::start(const std::string& folder) {
    std::string editor = randomID();
    // The mark stays locked inside the returned object; when it can't be taken, the result is null
    // and there is no ownership at all.
    std::unique_ptr<LockFile> mark = LockFile::acquire(joinPath({folder, runningMarkName(editor)}));
    if (!mark) return nullptr;
    return std::unique_ptr<RecoveryOwnership>(
        new RecoveryOwnership(folder, std::move(editor), std::move(mark)));
}

std::string RecoveryOwnership::ownerFile(std::string_view id, std::string_view editor) const {
    return joinPath(
        {folder_, std::string(id) + "." + std::string(editor) + std::string(kOwnerSuffix)});
}

std::unique_ptr<RecoveryClaim> RecoveryOwnership::claim(std::string_view id) const {
    std::string file = ownerFile(id, editor_);
    // Claims without looking at other owners; claimUnowned makes that check first.
    if (!makeEmptyFile(file)) return nullptr;
    return std::make_unique<RecoveryClaim>(std::move(file));
}

std::vector<RecoveryOwnership::Claimed> RecoveryOwnership::claimUnowned(
    const std::vector<std::string>& ids) const {
    std::vector<Claimed> claimed;
    const std::unique_ptr<LockFile> turn =
        waitForLock(joinPath({folder_, std::string(kClaimLock)}));
    // Another editor holding the turn past kClaimWait leaves nothing claimed.
    if (!turn) return claimed;

    std::map<std::string, std::vector<std::string>, std::less<>> owners;  // by id
    std::error_code error;
    for (std::filesystem::directory_iterator it(fsPath(folder_), error), end; !error && it != end;
         it.increment(error)) {
        if (auto owner = parseOwnerName(utf8Path(it->path().filename())))
            owners[owner->id].push_back(std::move(owner->editor));
    }
    // A listing that broke off leaves nothing claimed, since an unseen owner file could belong to
    // a running editor.
    if (error) return claimed;

    // Each other editor's mark is tried once: refused, the editor runs; taken, it ended,
    // and its mark goes with the lock.
    std::map<std::string, bool> running{{editor_, true}};
    const auto isRunning = [&](const std::string& editor) {
        auto [known, added] = running.try_emplace(editor, false);
        if (added) known->second = !LockFile::acquire(joinPath({folder_, runningMarkName(editor)}));
        return known->second;
    };
    for (const std::string& id : ids) {
        const auto found = owners.find(id);
        if (found != owners.end()) {
            if (std::ranges::any_of(found->second, isRunning)) continue;
            for (const std::string& ended : found->second) {
                // Removal errors land in the same error code and are not checked; the id is
                // claimed regardless.
                std::filesystem::remove(fsPath(ownerFile(id, ended)), error);
            }
        }
        if (std::unique_ptr<RecoveryClaim> taken = claim(id))
            claimed.push_back({id, std::move(taken)});
    }
    // Claims an ended editor left on documents that had no recovery file any more.
    for (const auto& [id, editors] : owners) {
        if (std::ranges::find(ids, id) != ids.end()) continue;
        for (const std::string& editor : editors) {
            // Only ended editors' files go; a running editor's claim stays.
            if (!isRunning(editor)) std::filesystem::remove(fsPath(ownerFile(id, editor)), error);
        }
    }
    return claimed;
}

// Recognizes running marks by name alone: running-ab12.lock matches, claim.lock does not.
bool isRunningMarkName(std::string_view name) {
    return name.starts_with(kRunningPrefix) && name.ends_with(kLockSuffix);
}

}  // namespace quillet::app

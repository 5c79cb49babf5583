#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/document_tab.h"

// Crash recovery: snapshots of unsaved tabs written by a background task every 3 seconds
// and offered back at the next start.
namespace quillet::app {

struct editorState;

inline constexpr std::chrono::milliseconds kAutosavePeriod{3000};

// The recovery file's first line: "path=", the path in unpadded base64, a line feed. The
// text follows it.
std::string recoveryFileHeader(std::string_view path);

// The UI thread's share of a tick: copies out the text of every tab whose needed snapshot
// went stale since the last tick (one copy per changed tab, none per keystroke) and returns
// the tab list. The copy goes into the tab's previous snapshot buffer when nothing else
// holds it, so a big document costs one copy into memory already in use.
std::vector<TabHandle> takeSnapshots(editorState& state);

// The background side of a tick: writes each needed, non-blank snapshot that did not
// change while it was checked, and only when it moved since its last write or its file
// is gone.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::string recoveryDir) : recoveryDir_(std::move(recoveryDir)) {}
    void write(const std::vector<TabHandle>& tabs);

  private:
    std::string recoveryDir_;
    std::map<std::string, uint64_t> writtenVersions_;  // by tab id
};

// Starts the autosave task. It ends, without a final pass, when the editor state stops
// its tasks, and never waits for a UI thread that has stopped running.
void startAutosave(editorState& state, std::chrono::milliseconds period = kAutosavePeriod);

// File > Quit: stops the autosave task and writes the snapshot of every unsaved tab now,
// so nothing typed since the last tick is lost.
void writeFinalSnapshots(editorState& state);

// Makes the recovery folder (mode 0700) or tightens an existing one of ours to 0700.
// Fails when it can't be made or belongs to another user: the editor then keeps no
// recovery files.
Status prepareRecoveryFolder(const std::string& path);

// Offers the recovery files of earlier runs that no running editor owns, once, after the
// window is shown; `then` runs once that question is answered, or at once when there is
// none to ask.
void restoreRecovery(editorState& state, std::function<void()> then = {});

}  // namespace quillet::app

// Every state a power cut can leave behind, under the strictest reading of POSIX: only
// fsync(2) orders anything, a file's data is on the disk only once the file was flushed,
// and a name made, renamed or removed in a folder only once that folder was flushed (not
// the folder's own entry in its parent). The writer runs for real through a recording
// table; the recorded calls are then replayed onto a model of the disk: every prefix of
// them (the cut comes after any call), every subset and order of the name changes not yet
// flushed, and, for each file whose data was not flushed, no data, half or all of it. Both
// of the writer's ways are replayed: a temporary file unnamed until its data is on the
// disk, and one named from the start. Each
// state is checked against what the writer promises, and each promise is shown to need
// every flush: with any one fsync taken out, some state breaks a promise.
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "atomicfile/atomic_file.h"
#include "atomicfile/syscalls.h"
#include "base/link_target.h"
#include "base/paths.h"
#include "support/temp_dir.h"

namespace quillet::atomicfile {
namespace {

using test::TempDir;
using test::writeAll;

// One recorded call, as far as it changes what the disk can hold.
struct Call {
    enum Kind {
        Mkdir,
        Create,
        Name,
        Write,
        FlushFile,
        FlushFolder,
        Rename,
        Link,
        Unlink,
        Mark
    } kind;
    std::string path;
    std::string to;    // Rename, Link: the new name
    std::string data;  // Write: the bytes; Name: the unnamed file; Mark: the label
};

std::vector<Call> journal;
// The writer's way with a temporary file named from the start, as where there are no
// unnamed files.
bool namedOnly = false;
std::map<int, std::pair<std::string, bool>> openFiles;  // descriptor: path, is a folder

Syscalls recordingCalls() {
    journal.clear();
    openFiles.clear();
    Syscalls table = systemCalls();
    table.mkdir = [](const char* path, mode_t mode) {
        const int result = systemCalls().mkdir(path, mode);
        if (result == 0) journal.push_back({Call::Mkdir, path, {}, {}});
        return result;
    };
    table.open = [](const char* path, int flags, mode_t mode) {
        const int fd = systemCalls().open(path, flags, mode);
        if (fd < 0) return fd;
        openFiles[fd] = {path, (flags & O_DIRECTORY) != 0};
        if ((flags & O_CREAT) != 0) journal.push_back({Call::Create, path, {}, {}});
        return fd;
    };
    table.openUnnamed = [](const char* folder, mode_t mode) {
        if (namedOnly) {
            errno = EOPNOTSUPP;
            return -1;
        }
        const int fd = systemCalls().openUnnamed(folder, mode);
        // Descriptors are reused; each unnamed file is a file of its own.
        static int made = 0;
        if (fd >= 0) openFiles[fd] = {"(unnamed file " + std::to_string(++made) + ")", false};
        return fd;
    };
    table.nameUnnamed = [](int fd, const char* path) {
        const int result = systemCalls().nameUnnamed(fd, path);
        if (result == 0) journal.push_back({Call::Name, path, {}, openFiles[fd].first});
        return result;
    };
    table.write = [](int fd, const void* data, size_t size) {
        const ssize_t written = systemCalls().write(fd, data, size);
        if (written > 0)
            journal.push_back(
                {Call::Write,
                 openFiles[fd].first,
                 {},
                 std::string(static_cast<const char*>(data), static_cast<size_t>(written))});
        return written;
    };
    table.fsync = [](int fd) {
        const auto& [path, folder] = openFiles[fd];
        journal.push_back({folder ? Call::FlushFolder : Call::FlushFile, path, {}, {}});
        return systemCalls().fsync(fd);
    };
    table.rename = [](const char* from, const char* to) {
        const int result = systemCalls().rename(from, to);
        if (result == 0) journal.push_back({Call::Rename, from, to, {}});
        return result;
    };
    table.renameNoReplace = [](const char* from, const char* to) {
        const int result = systemCalls().renameNoReplace(from, to);
        if (result == 0) journal.push_back({Call::Rename, from, to, {}});
        return result;
    };
    table.link = [](const char* from, const char* to) {
        const int result = systemCalls().link(from, to);
        if (result == 0) journal.push_back({Call::Link, from, to, {}});
        return result;
    };
    table.unlink = [](const char* path) {
        const int result = systemCalls().unlink(path);
        if (result == 0) journal.push_back({Call::Unlink, path, {}, {}});
        return result;
    };
    return table;
}

void mark(const std::string& label) {
    journal.push_back({Call::Mark, {}, {}, label});
}

// The disk: each path a folder or a file whose bytes are those its first name got.
struct Node {
    bool folder = false;
    std::string identity;  // the name the file was made under, or its name on the disk at first
};
using Disk = std::map<std::string, Node>;

// What a test asks of one state: a file's bytes (nothing when it is not there), and
// whether a marked point had been passed when the power went.
struct State {
    const Disk& disk;
    const std::map<std::string, std::string>& bytes;  // by identity
    const std::vector<Call>& calls;
    size_t cut;

    std::optional<std::string> file(const std::string& path) const {
        const auto found = disk.find(path);
        if (found == disk.end() || found->second.folder) return std::nullopt;
        return bytes.at(found->second.identity);
    }
    bool passed(const std::string& label) const {
        for (size_t i = 0; i < cut; ++i) {
            if (calls[i].kind == Call::Mark && calls[i].data == label) return true;
        }
        return false;
    }
};

// Returns what is wrong with the state, or nothing.
using Promise = std::function<std::optional<std::string>(const State&)>;

class Replay {
  public:
    Replay(std::string root, Disk before, std::map<std::string, std::string> beforeBytes)
        : root_(std::move(root)),
          before_(std::move(before)),
          beforeBytes_(std::move(beforeBytes)) {}

    // The first broken promise among all states, described; nothing when all hold.
    std::optional<std::string> firstViolation(const std::vector<Call>& calls,
                                              const Promise& promise) const {
        for (size_t cut = 0; cut <= calls.size(); ++cut) {
            if (auto wrong = checkCut(calls, cut, promise)) return wrong;
        }
        return std::nullopt;
    }

  private:
    static bool changesNames(const Call& call) {
        return call.kind == Call::Mkdir || call.kind == Call::Create || call.kind == Call::Name ||
               call.kind == Call::Rename || call.kind == Call::Link || call.kind == Call::Unlink;
    }

    // A name change is on the disk once every folder it changed was flushed after it.
    static bool durable(const std::vector<Call>& calls, size_t at, size_t cut) {
        const Call& call = calls[at];
        // A link adds a name in its new folder only; a rename changes both.
        std::vector<std::string> folders{dirName(call.kind == Call::Link ? call.to : call.path)};
        if (call.kind == Call::Rename) folders.push_back(dirName(call.to));
        return std::all_of(folders.begin(), folders.end(), [&](const std::string& folder) {
            for (size_t i = at + 1; i < cut; ++i) {
                if (calls[i].kind == Call::FlushFolder && calls[i].path == folder) return true;
            }
            return false;
        });
    }

    bool folderExists(const Disk& disk, const std::string& path) const {
        if (path == root_) return true;
        const auto found = disk.find(path);
        return found != disk.end() && found->second.folder;
    }

    void apply(Disk& disk, const Call& call) const {
        if (!folderExists(disk, dirName(call.path))) return;
        switch (call.kind) {
            case Call::Mkdir:
                disk.try_emplace(call.path, Node{true, {}});
                break;
            case Call::Create:
                disk.try_emplace(call.path, Node{false, call.path});
                break;
            case Call::Name:
                disk.try_emplace(call.path, Node{false, call.data});
                break;
            case Call::Rename: {
                const auto from = disk.find(call.path);
                if (from == disk.end() || !folderExists(disk, dirName(call.to))) return;
                const Node moved = from->second;
                disk.erase(from);
                disk[call.to] = moved;
                break;
            }
            case Call::Link: {
                const auto from = disk.find(call.path);
                if (from == disk.end() || !folderExists(disk, dirName(call.to))) return;
                disk.try_emplace(call.to, from->second);
                break;
            }
            case Call::Unlink:
                disk.erase(call.path);
                break;
            default:
                break;
        }
    }

    std::optional<std::string> checkCut(const std::vector<Call>& calls, size_t cut,
                                        const Promise& promise) const {
        std::vector<size_t> settled;
        std::vector<size_t> pending;
        for (size_t i = 0; i < cut; ++i) {
            if (!changesNames(calls[i])) continue;
            (durable(calls, i, cut) ? settled : pending).push_back(i);
        }
        // Each file written since it was last flushed may hold nothing, half or all of it.
        std::map<std::string, std::string> written;
        std::map<std::string, bool> flushed;
        for (size_t i = 0; i < cut; ++i) {
            if (calls[i].kind == Call::Write) {
                written[calls[i].path] += calls[i].data;
                flushed[calls[i].path] = false;
            } else if (calls[i].kind == Call::FlushFile) {
                flushed[calls[i].path] = true;
            }
        }
        std::vector<std::string> unflushed;
        for (const auto& [identity, done] : flushed) {
            if (!done) unflushed.push_back(identity);
        }

        const size_t subsets = size_t{1} << pending.size();
        for (size_t subset = 0; subset < subsets; ++subset) {
            std::vector<size_t> chosen;
            for (size_t bit = 0; bit < pending.size(); ++bit) {
                if ((subset >> bit) & 1) chosen.push_back(pending[bit]);
            }
            // Every order of the chosen changes: none of them was flushed before another.
            do {
                Disk disk = before_;
                for (const size_t i : settled)
                    apply(disk, calls[i]);
                for (const size_t i : chosen)
                    apply(disk, calls[i]);
                for (size_t variant = 0; variant < power(3, unflushed.size()); ++variant) {
                    std::map<std::string, std::string> bytes = beforeBytes_;
                    for (const auto& [identity, data] : written)
                        bytes[identity] = data;
                    size_t digits = variant;
                    for (const std::string& identity : unflushed) {
                        const std::string& all = written[identity];
                        const size_t kept = digits % 3 == 0   ? 0
                                            : digits % 3 == 1 ? all.size() / 2
                                                              : all.size();
                        bytes[identity] = all.substr(0, kept);
                        digits /= 3;
                    }
                    for (const auto& [path, node] : disk) {
                        if (!node.folder) bytes.try_emplace(node.identity);
                    }
                    const State state{disk, bytes, calls, cut};
                    if (auto wrong = promise(state)) {
                        return *wrong + " (power cut after call " + std::to_string(cut) + " of " +
                               std::to_string(calls.size()) + ")";
                    }
                }
            } while (std::next_permutation(chosen.begin(), chosen.end()));
        }
        return std::nullopt;
    }

    static size_t power(size_t base, size_t exponent) {
        size_t result = 1;
        while (exponent-- > 0)
            result *= base;
        return result;
    }

    std::string root_;
    Disk before_;
    std::map<std::string, std::string> beforeBytes_;
};

// The calls without the `which`-th flush.
std::vector<Call> withoutFlush(const std::vector<Call>& calls, size_t which) {
    std::vector<Call> fewer;
    size_t seen = 0;
    for (const Call& call : calls) {
        const bool flush = call.kind == Call::FlushFile || call.kind == Call::FlushFolder;
        if (flush && seen++ == which) continue;
        fewer.push_back(call);
    }
    return fewer;
}

size_t flushCount(const std::vector<Call>& calls) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const Call& call) {
        return call.kind == Call::FlushFile || call.kind == Call::FlushFolder;
    }));
}

std::optional<std::string> expectOneOf(const State& state, const std::string& path,
                                       std::initializer_list<std::optional<std::string>> allowed,
                                       const char* what) {
    const std::optional<std::string> found = state.file(path);
    if (std::find(allowed.begin(), allowed.end(), found) != allowed.end()) return std::nullopt;
    return std::string(what) + " holds " + (found ? "\"" + *found + "\"" : "nothing");
}

struct Scenario {
    const char* name;
    // Lays the files the disk holds before, runs the writer (recording), and says which
    // files were there before.
    std::function<void(TempDir&, Disk&, std::map<std::string, std::string>&)> run;
    std::function<Promise(const TempDir&)> promise;
};

const std::string kOld = "the old text, complete";
const std::string kNew = "the new text, longer than the old one";
const std::string kSnapshot = "path=\nunsaved text";

void layFile(TempDir& dir, Disk& disk, std::map<std::string, std::string>& bytes,
             const std::string& name, const std::string& data) {
    const std::string path = dir.file(name);
    writeAll(path, data);
    disk[path] = Node{false, path};
    bytes[path] = data;
}

const std::string kUnreadable = "theme = \"dark\"\nthis line is not a setting\n";
const std::string kDefaults = "theme = \"system\"\n";

// The user's unreadable settings file is never lost: under its own name or the kept one at
// every moment, and under the kept one once it was set aside.
Promise settingsPromise(const TempDir& dir) {
    return [file = dir.file("config.toml"),
            kept = dir.file("config.toml.bad")](const State& state) -> std::optional<std::string> {
        const bool keptNow = state.file(kept) == kUnreadable;
        if (!keptNow && state.file(file) != kUnreadable) return "the unreadable settings are gone";
        if (state.passed("set aside") && !keptNow) return "the set-aside file is gone";
        if (state.passed("saved"))
            return expectOneOf(state, file, {kDefaults}, "the saved settings");
        return std::nullopt;
    };
}

const Scenario kScenarios[] = {
    {"a save over an existing file",
     [](TempDir& dir, Disk& disk, std::map<std::string, std::string>& bytes) {
         layFile(dir, disk, bytes, "doc.txt", kOld);
         const ScopedSyscalls recording(recordingCalls());
         ASSERT_TRUE(Write(dir.file("doc.txt"), kNew, 0644));
         mark("saved");
     },
     [](const TempDir& dir) -> Promise {
         return [doc = dir.file("doc.txt")](const State& state) {
             if (state.passed("saved")) return expectOneOf(state, doc, {kNew}, "the saved file");
             return expectOneOf(state, doc, {kOld, kNew}, "the file being saved");
         };
     }},
    {"a save through a link, of the file it leads to",
     [](TempDir& dir, Disk& disk, std::map<std::string, std::string>& bytes) {
         std::filesystem::create_directory(dir.file("real"));
         disk[dir.file("real")] = Node{true, {}};
         layFile(dir, disk, bytes, "real/doc.txt", kOld);
         std::filesystem::create_symlink(dir.file("real/doc.txt"), dir.file("link.txt"));
         const Result<std::string> target = finalTarget(dir.file("link.txt"));
         ASSERT_TRUE(target);
         const ScopedSyscalls recording(recordingCalls());
         ASSERT_TRUE(Write(*target, kNew, 0644));
         mark("saved");
         for (const Call& call : journal)  // the link itself is never touched
             EXPECT_TRUE(call.path != dir.file("link.txt") && call.to != dir.file("link.txt"));
     },
     [](const TempDir& dir) -> Promise {
         return [doc = dir.file("real/doc.txt")](const State& state) {
             if (state.passed("saved")) return expectOneOf(state, doc, {kNew}, "the saved file");
             return expectOneOf(state, doc, {kOld, kNew}, "the file being saved");
         };
     }},
    {"a save into new nested folders",
     [](TempDir& dir, Disk&, std::map<std::string, std::string>&) {
         const ScopedSyscalls recording(recordingCalls());
         ASSERT_TRUE(Write(dir.file("x/y/doc.txt"), kNew, 0644));
         mark("saved");
     },
     [](const TempDir& dir) -> Promise {
         return [doc = dir.file("x/y/doc.txt")](const State& state) {
             if (state.passed("saved")) return expectOneOf(state, doc, {kNew}, "the saved file");
             return expectOneOf(state, doc, {std::nullopt, kNew}, "the file being saved");
         };
     }},
    {"a snapshot, then a save, then the snapshot's removal",
     [](TempDir& dir, Disk& disk, std::map<std::string, std::string>& bytes) {
         layFile(dir, disk, bytes, "doc.txt", kOld);
         std::filesystem::create_directory(dir.file("recovery"));
         disk[dir.file("recovery")] = Node{true, {}};
         const ScopedSyscalls recording(recordingCalls());
         ASSERT_TRUE(Write(dir.file("recovery/id.recovery"), kSnapshot, 0600));
         mark("snapshot written");
         ASSERT_TRUE(Write(dir.file("doc.txt"), kNew, 0644));
         mark("saved");
         mark("removing");
         ASSERT_TRUE(RemoveDurably(dir.file("recovery/id.recovery")));
         mark("snapshot removed");
     },
     [](const TempDir& dir) -> Promise {
         return [doc = dir.file("doc.txt"),
                 snapshot = dir.file("recovery/id.recovery")](const State& state) {
             std::optional<std::string> wrong =
                 state.passed("snapshot removed")
                     ? expectOneOf(state, snapshot, {std::nullopt}, "the removed snapshot")
                 : state.passed("snapshot written") && !state.passed("removing")
                     ? expectOneOf(state, snapshot, {kSnapshot}, "the written snapshot")
                     : expectOneOf(state, snapshot, {std::nullopt, kSnapshot}, "the snapshot");
             if (wrong) return wrong;
             if (state.passed("saved")) return expectOneOf(state, doc, {kNew}, "the saved file");
             return expectOneOf(state, doc, {kOld, kNew}, "the document");
         };
     }},
    {"a first run: the recovery folder made, then a snapshot",
     [](TempDir& dir, Disk&, std::map<std::string, std::string>&) {
         const ScopedSyscalls recording(recordingCalls());
         ASSERT_TRUE(MakeFolders(dir.file("Quillet/recovery"), 0700));
         ASSERT_TRUE(Write(dir.file("Quillet/recovery/id.recovery"), kSnapshot, 0600));
         mark("snapshot written");
     },
     [](const TempDir& dir) -> Promise {
         return [snapshot = dir.file("Quillet/recovery/id.recovery")](const State& state) {
             if (state.passed("snapshot written"))
                 return expectOneOf(state, snapshot, {kSnapshot}, "the written snapshot");
             return expectOneOf(state, snapshot, {std::nullopt, kSnapshot}, "the snapshot");
         };
     }},
    {"an unreadable settings file set aside, then the settings saved",
     [](TempDir& dir, Disk& disk, std::map<std::string, std::string>& bytes) {
         layFile(dir, disk, bytes, "config.toml", kUnreadable);
         const ScopedSyscalls recording(recordingCalls());
         ASSERT_TRUE(RenameNoReplace(dir.file("config.toml"), dir.file("config.toml.bad")));
         mark("set aside");
         ASSERT_TRUE(Write(dir.file("config.toml"), kDefaults, 0600));
         mark("saved");
     },
     settingsPromise},
    {"the same where the file system can't rename without replacing",
     [](TempDir& dir, Disk& disk, std::map<std::string, std::string>& bytes) {
         layFile(dir, disk, bytes, "config.toml", kUnreadable);
         Syscalls table = recordingCalls();
         table.renameNoReplace = [](const char*, const char*) {
             errno = EINVAL;
             return -1;
         };
         const ScopedSyscalls recording(table);
         ASSERT_TRUE(RenameNoReplace(dir.file("config.toml"), dir.file("config.toml.bad")));
         mark("set aside");
         ASSERT_TRUE(Write(dir.file("config.toml"), kDefaults, 0600));
         mark("saved");
     },
     settingsPromise},
};

TEST(CrashStates, EveryStateKeepsThePromisesAndEveryFlushIsNeeded) {
    for (const bool named : {false, true})
        for (const Scenario& scenario : kScenarios) {
            namedOnly = named;
            SCOPED_TRACE(scenario.name);
            SCOPED_TRACE(named ? "temporary files named from the start"
                               : "unnamed temporary files");
            TempDir dir;
            Disk before;
            std::map<std::string, std::string> bytes;
            scenario.run(dir, before, bytes);
            const std::vector<Call> calls = journal;
            const Replay replay(dir.path(), before, bytes);
            const Promise promise = scenario.promise(dir);

            const std::optional<std::string> wrong = replay.firstViolation(calls, promise);
            EXPECT_FALSE(wrong) << *wrong;

            const size_t flushes = flushCount(calls);
            ASSERT_GT(flushes, 0u);
            for (size_t which = 0; which < flushes; ++which) {
                EXPECT_TRUE(replay.firstViolation(withoutFlush(calls, which), promise))
                    << "the promises hold without flush " << which + 1 << " of " << flushes;
            }
        }
    namedOnly = false;
}

}  // namespace
}  // namespace quillet::atomicfile

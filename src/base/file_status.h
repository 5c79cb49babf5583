#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the file system says about a name right now, for code that decides what to do with
// it (open it, ask before replacing it, notice another program's write).
namespace quillet {

// A file as it is now. Another program's write changes the size or the modification time;
// a save that replaces the file changes its identity (device and file number).
struct FileStamp {
    uint64_t device = 0;
    uint64_t fileNumber = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The file `path` leads to (links followed), or nothing when it can't be examined.
std::optional<FileStamp> fileStampOf(const std::string& path);

// What a save, which puts a new file in this one's place, would undo besides the text.
struct FileProtection {
    bool readOnly = false;    // its owner may not write it
    bool otherOwner = false;  // it belongs to another user (never known on Windows)
    uint64_t links = 1;       // the names it has; the others would keep the old text
};

// Links followed; nothing when the file can't be examined.
std::optional<FileProtection> fileProtectionOf(const std::string& path);

// Something stands under the name itself: a file, a folder, a link even when it dangles.
bool nameIsTaken(const std::string& path);

// The system says nothing is there (links followed); any other failure to look counts as
// something being there, for the caller to open and report.
bool isMissing(const std::string& path);

// The name itself is a regular file: a link, a FIFO or a folder is not.
bool isRegularFileName(const std::string& path);

}  // namespace quillet

#include "atomicfile/replace.h"

#include <cerrno>
#include <string>

#include "atomicfile/syscalls.h"

namespace quillet::atomicfile {

// The table's rename replaces in one step: rename(2) swaps the directory entry atomically,
// whatever stood under the name, and so does MoveFileExW on Windows (syscalls_windows.cpp).
Status replace(std::string_view temporaryPath, std::string_view destination) {
    const std::string from(temporaryPath);
    const std::string to(destination);
    if (syscalls().rename(from.c_str(), to.c_str()) != 0) {
        return std::unexpected(osError("rename", from, to, errno));
    }
    return {};
}

}  // namespace quillet::atomicfile

#include <windows.h>

#include "base/windows_api.h"
#include "config/rename_no_replace.h"

namespace quillet::config {

// MoveFileExW without MOVEFILE_REPLACE_EXISTING refuses an existing destination
// (ERROR_ALREADY_EXISTS, errno EEXIST) in the same step as it renames.
bool renameNoReplace(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> source = windows::widen(from);
    const std::optional<std::wstring> target = windows::widen(to);
    if (!source || !target) {
        windows::failWith(ERROR_INVALID_NAME);
        return false;
    }
    if (::MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    windows::failWithLastError();
    return false;
}

}  // namespace quillet::config

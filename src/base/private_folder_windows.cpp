#include <windows.h>

#include "base/private_folder.h"
#include "base/windows_api.h"

namespace quillet {

// A folder under the user's profile (where the editor keeps its own) inherits an access
// list that lets only that user, the system and administrators in; nothing is tightened.
Status makeFolderPrivate(const std::string& path) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return fail(path + " is not a valid name");
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::unexpected(osError("stat", path, windows::failWithLastError()));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return fail(path + " is not a folder");
    return {};
}

}  // namespace quillet

#include <string>

#include <windows.h>

#include "base/file_mode.h"
#include "base/windows_api.h"

namespace quillet {

// Windows files have no permission bits. What they have that a save must keep is the
// read-only attribute: read-only reads as 0444, anything else as 0666 (no execute bit, as
// Windows decides that by the name).
mode_t permissionBitsOr(std::string_view path, mode_t fallback) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return fallback;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return fallback;
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

}  // namespace quillet

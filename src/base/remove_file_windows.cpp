#include <windows.h>

#include "base/remove_file.h"
#include "base/windows_api.h"

namespace quillet {

bool removeFile(const std::string& path) {
    // Through the UTF-16 name: the narrow C functions would read it in the ANSI code page.
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return false;
    if (::DeleteFileW(name->c_str())) return true;
    windows::failWithLastError();
    return false;
}

}  // namespace quillet

#include <string>

#include <windows.h>

#include "base/link_target.h"
#include "base/windows_api.h"

namespace quillet {

namespace {

// GetFinalPathNameByHandleW names files in the extended form: \\?\C:\dir\file or
// \\?\UNC\server\share\file. The plain forms name the same files.
std::string withoutExtendedPrefix(std::string path) {
    if (path.starts_with(R"(\\?\UNC\)")) return R"(\\)" + path.substr(8);
    if (path.starts_with(R"(\\?\)")) return path.substr(4);
    return path;
}

}  // namespace

// Windows follows symbolic links and junctions when a file is opened, so the file an
// opened handle names is the final target. A path that can't be opened (a new file, a
// missing folder) comes back as it is, for the writer to create or report.
Result<std::string> finalTarget(std::string_view path) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return std::string(path);
    const HANDLE file =
        ::CreateFileW(name->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string(path);
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            const int error = windows::failWithLastError();
            ::CloseHandle(file);
            return std::unexpected(osError("resolve", path, error));
        }
        if (length < final.size()) {
            final.resize(length);
            break;
        }
        final.resize(length);  // the size asked for, terminator included
    }
    ::CloseHandle(file);
    return withoutExtendedPrefix(windows::narrow(final));
}

}  // namespace quillet

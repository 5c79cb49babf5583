#include <windows.h>

#include "base/file_status.h"
#include "base/windows_api.h"

namespace quillet {

namespace {

std::optional<DWORD> attributesOf(const std::string& path) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return std::nullopt;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        windows::failWithLastError();
        return std::nullopt;
    }
    return attributes;
}

std::optional<BY_HANDLE_FILE_INFORMATION> fileInformation(const std::string& path) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return std::nullopt;
    // Opened for no access at all: only its identity, times and attributes are read, and
    // no other program's use of the file is disturbed.
    const HANDLE file =
        ::CreateFileW(name->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return info;
}

}  // namespace

std::optional<FileStamp> fileStampOf(const std::string& path) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = fileInformation(path);
    if (!info) return std::nullopt;
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<uint64_t>(high) << 32) | low;
    };
    return FileStamp{info->dwVolumeSerialNumber, join(info->nFileIndexHigh, info->nFileIndexLow),
                     static_cast<int64_t>(join(info->nFileSizeHigh, info->nFileSizeLow)),
                     // 100 ns ticks; only equality matters here.
                     static_cast<int64_t>(join(info->ftLastWriteTime.dwHighDateTime,
                                               info->ftLastWriteTime.dwLowDateTime)) *
                         100};
}

std::optional<FileProtection> fileProtectionOf(const std::string& path) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = fileInformation(path);
    if (!info) return std::nullopt;
    // The owner is a security descriptor's business on Windows, and replacing a file
    // there does not hand it to the saver the way a rename does here.
    return FileProtection{(info->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0, false,
                          info->nNumberOfLinks};
}

bool nameIsTaken(const std::string& path) {
    return attributesOf(path).has_value();
}

bool isMissing(const std::string& path) {
    if (attributesOf(path)) return false;
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool isRegularFileName(const std::string& path) {
    const std::optional<DWORD> attributes = attributesOf(path);
    return attributes && (*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                         FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace quillet

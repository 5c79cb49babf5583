#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "base/open_file.h"
#include "base/windows_api.h"

namespace quillet {

int openForReading(const std::string& path) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) {
        windows::failWith(ERROR_INVALID_NAME);
        return -1;
    }
    // Others may go on reading, writing, renaming or deleting the file meanwhile, as on
    // POSIX. FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that it is refused for what
    // it is rather than with "Access is denied."; handles are not inherited by default.
    const HANDLE file = ::CreateFileW(name->c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        windows::failWithLastError();
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(file);
    return fd;
}

std::optional<FileKind> examine(int fd) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    // Pipes and character devices (NUL, CON) are no files on a disk.
    if (::GetFileType(file) != FILE_TYPE_DISK) return FileKind{false, 0};
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        windows::failWithLastError();
        return std::nullopt;
    }
    return FileKind{!standard.Directory, static_cast<uint64_t>(standard.EndOfFile.QuadPart)};
}

}  // namespace quillet

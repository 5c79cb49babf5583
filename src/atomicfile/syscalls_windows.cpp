// The writer's system calls on Windows, in the shape of their POSIX namesakes: paths cross
// as UTF-16 to the -W functions, failures set errno through windows::failWith so that the
// system's own wording (FormatMessageW) reaches the message.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// After windows.h, whose types it uses.
#include <bcrypt.h>

#include "atomicfile/syscalls.h"
#include "base/windows_api.h"

namespace quillet::atomicfile {

namespace {

int failed() {
    windows::failWithLastError();
    return -1;
}

// A name the system can take, or nothing with errno set.
std::optional<std::wstring> systemName(const char* path) {
    std::optional<std::wstring> name = windows::widen(path);
    if (!name) windows::failWith(ERROR_INVALID_NAME);
    return name;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int statFile(const char* path, struct stat* info) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return -1;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data)) return failed();
    *info = {};
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info->st_mode = static_cast<decltype(info->st_mode)>(folder ? S_IFDIR : S_IFREG);
    return 0;
}

int makeDirectory(const char* path, mode_t) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return -1;
    return ::CreateDirectoryW(name->c_str(), nullptr) ? 0 : failed();
}

// Only what the writer asks for: a new file, opened for reading and writing.
int openFile(const char* path, int flags, mode_t) {
    if ((flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL)) {
        windows::failWith(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return -1;
    // No sharing while it is written; delete access so that it can be renamed over the
    // destination once closed. Handles are not inherited by default.
    const HANDLE file = ::CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) ::CloseHandle(file);
    return fd;
}

// Windows keeps one bit of a file's mode: read-only, set when no write bit is. A handle
// opened for writing still writes after it is set.
int changeMode(int fd, mode_t mode) {
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(handleOf(fd), FileBasicInfo, &basic, sizeof basic))
        return failed();
    const DWORD readOnly = (mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
    basic.FileAttributes = (basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | readOnly;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(handleOf(fd), FileBasicInfo, &basic, sizeof basic))
        return failed();
    return 0;
}

ssize_t writeFile(int fd, const void* data, size_t size) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(size, DWORD{1} << 30));
    if (!::WriteFile(handleOf(fd), data, chunk, &written, nullptr)) return failed();
    return static_cast<ssize_t>(written);
}

// FlushFileBuffers writes the file's data and metadata through the system's cache and
// asks the device to flush its own, as fsync does.
int flushFile(int fd) {
    return ::FlushFileBuffers(handleOf(fd)) ? 0 : failed();
}

int closeFile(int fd) {
    return ::_close(fd);
}

// Another program holding the destination open for a moment (a virus scanner, the search
// indexer, a second save racing this one) makes the move fail with one of these; it is
// tried again for about a tenth of a second before the error is reported.
bool mayPassSoon(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}
constexpr int kMoveAttempts = 10;
constexpr DWORD kMovePauseMilliseconds = 10;

// One step: the destination names the old file until the rename is done, then the new
// one. MOVEFILE_WRITE_THROUGH returns only once the move is on the disk, which stands in
// for flushing the folder (see replace_windows.cpp). A read-only destination is refused
// with ERROR_ACCESS_DENIED, as Windows refuses to replace it (Wine would replace it).
int renameOver(const char* from, const char* to) {
    const std::optional<std::wstring> source = systemName(from);
    const std::optional<std::wstring> target = systemName(to);
    if (!source || !target) return -1;
    const DWORD attributes = ::GetFileAttributesW(target->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        windows::failWith(ERROR_ACCESS_DENIED);
        return -1;
    }
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(source->c_str(), target->c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = ::GetLastError();
        // A folder in the way never goes away by itself.
        const DWORD now = ::GetFileAttributesW(target->c_str());
        const bool folder = now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (attempt == kMoveAttempts || !mayPassSoon(error) || folder) {
            windows::failWith(error);
            return -1;
        }
        ::Sleep(kMovePauseMilliseconds);
    }
}

int removeFile(const char* path) {
    const std::optional<std::wstring> name = systemName(path);
    if (!name) return -1;
    return ::DeleteFileW(name->c_str()) ? 0 : failed();
}

// Without MOVEFILE_REPLACE_EXISTING, MoveFileExW refuses an existing destination
// (ERROR_ALREADY_EXISTS, errno EEXIST) in the same step as it renames.
int renameNoReplace(const char* from, const char* to) {
    const std::optional<std::wstring> source = systemName(from);
    const std::optional<std::wstring> target = systemName(to);
    if (!source || !target) return -1;
    return ::MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : failed();
}

int linkFile(const char* from, const char* to) {
    const std::optional<std::wstring> source = systemName(from);
    const std::optional<std::wstring> target = systemName(to);
    if (!source || !target) return -1;
    return ::CreateHardLinkW(target->c_str(), source->c_str(), nullptr) ? 0 : failed();
}

// Windows gives a file no life without a name; the writer names its temporary file at once.
int openUnnamed(const char*, mode_t) {
    errno = EOPNOTSUPP;
    return -1;
}

int nameUnnamed(int, const char*) {
    errno = EOPNOTSUPP;
    return -1;
}

uint32_t random32() {
    uint32_t value = 0;
    // The system's preferred generator needs no algorithm handle.
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        std::abort();
    return value;
}

}  // namespace

const int kTemporaryFileFlags = O_RDWR | O_CREAT | O_EXCL;

Syscalls systemCalls() {
    return Syscalls{
        .stat = statFile,
        .mkdir = makeDirectory,
        .open = openFile,
        .fchmod = changeMode,
        .write = writeFile,
        .fsync = flushFile,
        .close = closeFile,
        .rename = renameOver,
        .renameNoReplace = renameNoReplace,
        .link = linkFile,
        .openUnnamed = openUnnamed,
        .nameUnnamed = nameUnnamed,
        .unlink = removeFile,
        .random = random32,
    };
}

}  // namespace quillet::atomicfile

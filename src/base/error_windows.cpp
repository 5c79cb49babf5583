/*
 * Maps Windows error codes onto errno values, words them, and converts text between UTF-8 and
 * UTF-16. failWith stores the code and its errno in a per-thread record and sets errno. A later
 * systemReason for that same errno words the stored code through FormatMessageW and clears the
 * record; any other errno is worded by strerror. So the failing call must come before its osError
 * on the same thread, with no other failure in between.
 */
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <windows.h>

#include "base/error.h"
#include "base/windows_api.h"

namespace quillet {

namespace {

struct LastSystemError {
    unsigned long code = 0;
    int errorNumber = 0;
};

// thread_local so that one thread's failure is never worded for an errno raised on another.
thread_local LastSystemError lastError;

int errnoFor(unsigned long code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        default:
            // Unlisted codes become EINVAL, yet the stored code still gives the Windows wording to
            // systemReason.
            return EINVAL;
    }
}

// The system's own sentence for `code`, without the line break it ends with.
std::string systemWording(unsigned long code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer itself, freed with LocalFree below; inserts are ignored
    // since no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // With no wording from the system, the bare code is shown, as "system error 1234".
    if (length == 0 || text == nullptr) return "system error " + std::to_string(code);
    std::string wording = windows::narrow({text, length});
    ::LocalFree(text);
    // The system's sentences end with a line break, which the one-line Error must not carry.
    while (!wording.empty() &&
           (wording.back() == '\n' || wording.back() == '\r' || wording.back() == ' '))
        wording.pop_back();
    return wording;
}

}  // namespace

std::string systemReason(int errorNumber) {
    // Worded by Windows when this errno came from the thread's last failed system call,
    // by the C library otherwise (an errno the program set itself, as ELOOP).
    // The record is used once, so that a later errno of the same value set elsewhere is
    // not worded as this call's.
    if (lastError.code != 0 && lastError.errorNumber == errorNumber) {
        const unsigned long code = std::exchange(lastError, {}).code;
        return systemWording(code);
    }
    return std::strerror(errorNumber);
}

namespace windows {

std::optional<std::wstring> widen(std::string_view text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    // Zero means invalid UTF-8, rejected by MB_ERR_INVALID_CHARS, or another failure; the caller
    // gets nothing rather than a lossy name.
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

int failWith(unsigned long code) {
    // Returns the errno so that callers can pass it straight to osError.
    lastError = {code, errnoFor(code)};
    errno = lastError.errorNumber;
    return lastError.errorNumber;
}

int failWithLastError() {
    return failWith(::GetLastError());
}

}  // namespace windows

}  // namespace quillet

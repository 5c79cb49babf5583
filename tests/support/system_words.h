#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "base/windows_api.h"
#endif

namespace quillet::test {

#ifdef _WIN32

// Windows' own sentence for an error code, asked of it here directly (Wine words some
// differently from Windows itself).
inline std::string systemWords(DWORD code) {
    wchar_t text[512] = {};
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, text, 512, nullptr);
    std::string words = windows::narrow({text, length});
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    return words;
}
#endif

// How an error names a file that is not there: strerror's sentence on POSIX, Windows' own
// on Windows.
inline std::string missingFileWords() {
#ifdef _WIN32
    return systemWords(ERROR_FILE_NOT_FOUND);
#else
    return "No such file or directory";
#endif
}

}  // namespace quillet::test

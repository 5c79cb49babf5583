#pragma once

// What the Windows side of the libraries shares: text crossing to the system as UTF-16,
// and the system's error codes told to code that speaks errno.

#include <optional>
#include <string>
#include <string_view>

namespace quillet::windows {

// UTF-8 to UTF-16 for the -W functions. Nothing when the text is not well-formed UTF-8:
// no name on Windows holds such bytes, and the ANSI code page is never a fallback.
std::optional<std::wstring> widen(std::string_view text);

// UTF-16 from the system to UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

// Records `code` (a GetLastError value) as this thread's last system error and sets errno
// to its nearest errno value, which it returns: portable code tests errno (ENOENT, EEXIST),
// and systemReason() still words the error as Windows does.
int failWith(unsigned long code);

// The same for GetLastError() right after a failed call.
int failWithLastError();

}  // namespace quillet::windows

#include <cstdlib>

#include "base/paths.h"
#include "base/windows_api.h"
#include "config/config.h"

namespace quillet::config {

// %APPDATA%\Quillet\config.toml: the roaming application data, where Windows programs keep
// settings that follow the user. Read as UTF-16, so any user name works.
Result<std::string> Path() {
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    if (appData == nullptr || *appData == L'\0') return fail("%APPDATA% is not defined");
    const std::string folder = windows::narrow(appData);
    if (!isAbsolutePath(folder)) return fail("path in %APPDATA% is not absolute");
    return joinPath({folder, "Quillet", "config.toml"});
}

}  // namespace quillet::config

#include <cstdio>
#include <memory>

#include <windows.h>

// After windows.h, whose types it uses.
#include <shellapi.h>

#include "app/program_arguments.h"
#include "base/windows_api.h"

namespace quillet::app {

namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t** block) const { ::LocalFree(block); }
};

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count));
    // The C runtime splits the command line by the same rules; should the two ever
    // disagree on the count, the runtime's own split is the one `argv` indexes.
    if (!wide || count != argc) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(windows::narrow(wide.get()[i]));
    return arguments;
}

void attachParentConsole() {
    // Output redirected to a pipe or a file has somewhere to go already.
    if (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    (void)std::freopen("CONOUT$", "w", stdout);
    (void)std::freopen("CONOUT$", "w", stderr);
}

}  // namespace quillet::app

#include <windows.h>

#include "base/lock_file.h"
#include "base/windows_api.h"

namespace quillet {

// Windows locks by sharing: a file opened with no sharing can't be opened again until
// its handle closes, which the system does when the process ends. The file goes with the
// handle.
struct LockFile::Handle {
    HANDLE file;
    std::string path;
};

LockFile::LockFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<LockFile> LockFile::acquire(const std::string& path) {
    const std::optional<std::wstring> name = windows::widen(path);
    if (!name) return nullptr;
    const HANDLE file =
        ::CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<LockFile>(new LockFile(std::make_unique<Handle>(file, path)));
}

LockFile::~LockFile() {
    ::CloseHandle(handle_->file);
}

const std::string& LockFile::path() const {
    return handle_->path;
}

bool LockFile::inPlace() const {
    // Nobody can remove or rename a file opened without sharing.
    return true;
}

}  // namespace quillet

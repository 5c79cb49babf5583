#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "base/file_mode.h"
#include "base/fs_path.h"
#include "base/paths.h"

namespace quillet::test {

// A fresh directory under the system's temporary folder, removed with all it holds.
class TempDir {
  public:
    TempDir() {
#ifdef _WIN32
        std::random_device random;
        for (int attempt = 0; path_.empty() && attempt < 100; ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() /
                                   ("quillet-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = utf8Path(candidate);
        }
        if (path_.empty()) std::abort();
#else
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
#endif
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(fsPath(path_), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(fsPath(path_), ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const {
        return path_;
    }
    // `name` may hold '/' between its own elements: it stands for the system's separator.
    std::string file(std::string_view name) const {
        std::string path = path_ + kPathSeparator + std::string(name);
        std::replace(path.begin() + static_cast<std::ptrdiff_t>(path_.size()), path.end(), '/',
                     kPathSeparator);
        return path;
    }

  private:
    std::string path_;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::string& path, std::string_view data) {
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The file's own bits, not a link's target's; on Windows what stands for them (the
// read-only attribute as 0444 or 0666).
inline mode_t permissionBits(const std::string& path) {
#ifdef _WIN32
    return permissionBitsOr(path, 0);
#else
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
#endif
}

// Names in `directory` that start with `prefix`.
inline int countEntriesWithPrefix(const std::string& directory, std::string_view prefix) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with(prefix)) ++count;
    }
    return count;
}

}  // namespace quillet::test

#ifndef _WIN32
namespace quillet::test {

inline mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace quillet::test
#endif

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "base/link_target.h"

namespace quillet {

namespace {

// The kernel's own limit (MAXSYMLINKS), so we give up where open(2) would.
constexpr int kMaxLinkHops = 40;

struct FolderAndName {
    std::string folder;
    std::string name;
};

// Splits at the last separator, after dropping trailing ones; nothing is cleaned, since
// ".." after a link means the link target's parent, which only the file system knows.
FolderAndName split(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

Result<std::string> realFolder(const std::string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                           &std::free);
    if (!real) return std::unexpected(osError("resolve", folder, errno));
    return std::string(real.get());
}

Result<std::string> readLink(const std::string& link, const struct stat& info) {
    std::string text(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0) return std::unexpected(osError("readlink", link, errno));
        // A full buffer may mean the link changed and grew meanwhile.
        if (static_cast<size_t>(length) < text.size()) {
            text.resize(static_cast<size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

Result<std::string> finalTarget(std::string_view path) {
    std::string current(path);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const FolderAndName parts = split(current);
        if (parts.name.empty() || parts.name == "." || parts.name == "..") return current;
        Result<std::string> folder = realFolder(parts.folder);
        if (!folder) {
            // The caller's own folder is missing or no folder: the writer reports that in
            // its own words. Past a link, it is the link that can't be followed.
            if (hop == 0) return current;
            return std::unexpected(folder.error());
        }
        const std::string candidate = join(*folder, parts.name);
        struct stat info {};
        // Missing (a dangling link's target, a new file) or not a link: this is the file.
        if (::lstat(candidate.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return candidate;
        if (hop == kMaxLinkHops) break;
        Result<std::string> target = readLink(candidate, info);
        if (!target) return std::unexpected(target.error());
        current = target->starts_with('/') ? *target : join(*folder, *target);
    }
    return std::unexpected(osError("resolve", path, ELOOP));
}

}  // namespace quillet

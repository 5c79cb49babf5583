#include "base/paths.h"

namespace quillet {

namespace {

bool isSeparator(char c) {
    return c == kPathSeparator;
}

// True when an element of `path` starting at `at` is exactly `element`.
bool elementIs(std::string_view path, size_t at, std::string_view element) {
    return path.substr(at, element.size()) == element &&
           (at + element.size() == path.size() || isSeparator(path[at + element.size()]));
}

}  // namespace

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";

    const bool rooted = isSeparator(path[0]);
    std::string out;
    out.reserve(path.size());
    size_t read = 0;
    // `out` never shrinks below `floor`: the root, or the ".." elements kept at the start
    // of a relative path.
    size_t floor = 0;
    if (rooted) {
        out.push_back(kPathSeparator);
        read = 1;
        floor = 1;
    }

    while (read < path.size()) {
        if (isSeparator(path[read])) {
            ++read;
        } else if (elementIs(path, read, ".")) {
            ++read;
        } else if (elementIs(path, read, "..")) {
            read += 2;
            if (out.size() > floor) {
                size_t keep = out.size() - 1;
                while (keep > floor && !isSeparator(out[keep]))
                    --keep;
                out.resize(keep);
            } else if (!rooted) {
                if (!out.empty()) out.push_back(kPathSeparator);
                out.append("..");
                floor = out.size();
            }
        } else {
            if (out.size() != (rooted ? 1u : 0u)) out.push_back(kPathSeparator);
            while (read < path.size() && !isSeparator(path[read]))
                out.push_back(path[read++]);
        }
    }

    if (out.empty()) return ".";
    return out;
}

std::string baseName(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    if (path.empty()) return std::string(1, kPathSeparator);
    const size_t lastSeparator = path.find_last_of(kPathSeparator);
    if (lastSeparator != std::string_view::npos) path.remove_prefix(lastSeparator + 1);
    return std::string(path);
}

std::string dirName(std::string_view path) {
    const size_t lastSeparator = path.find_last_of(kPathSeparator);
    // Keep the separator itself so that "/a" gives the root, not ".".
    if (lastSeparator == std::string_view::npos) return ".";
    return cleanPath(path.substr(0, lastSeparator + 1));
}

std::string joinPath(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined.push_back(kPathSeparator);
        joined.append(part);
    }
    if (joined.empty()) return joined;
    return cleanPath(joined);
}

bool samePath(std::string_view a, std::string_view b) {
    return cleanPath(a) == cleanPath(b);
}

bool isAbsolutePath(std::string_view path) {
    return !path.empty() && isSeparator(path[0]);
}

}  // namespace quillet

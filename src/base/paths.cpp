/*
 * Works on text alone. Each function splits off a volume name through path_syntax and handles the
 * rest. dirName, joinPath and samePath finish through cleanPath, whose cleanRest walks the
 * elements once. Volume separators are rewritten to kPathSeparator so that cleaned forms compare
 * byte for byte.
 */
#include "base/paths.h"

#include "base/path_syntax.h"

namespace quillet {

namespace {

using path_syntax::isSeparator;

// True when an element of `path` starting at `at` is exactly `element`.
bool elementIs(std::string_view path, size_t at, std::string_view element) {
    // substr clips at the end, so an element that ends the text still matches; the separator check
    // keeps "." from matching the start of ".." or ".x".
    return path.substr(at, element.size()) == element &&
           (at + element.size() == path.size() || isSeparator(path[at + element.size()]));
}

struct VolumeAndRest {
    std::string volume;  // separators written as kPathSeparator
    std::string_view rest;
};

// On Windows "//srv/share/x" gives volume "\\srv\share" and rest "/x"; on POSIX the volume is
// always empty.
VolumeAndRest splitVolume(std::string_view path) {
    const size_t length = path_syntax::volumeLength(path);
    std::string volume(path.substr(0, length));
    for (char& c : volume) {
        if (isSeparator(c)) c = kPathSeparator;
    }
    return {std::move(volume), path.substr(length)};
}

// The lexical cleaning of a path without its volume name.
std::string cleanRest(std::string_view path, bool rooted) {
    std::string out;
    out.reserve(path.size() + 1);
    size_t read = 0;
    // `out` never shrinks below `floor`: the root, or the ".." elements kept at the start
    // of a relative path.
    size_t floor = 0;
    if (rooted) {
        out.push_back(kPathSeparator);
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
                // Drops the last element above the floor together with its separator: "/a/b"
                // becomes "/a", "/a" becomes "/" because keep stops at the floor, and "a" becomes
                // "".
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
            // A separator goes between elements, but not right after the root or at the start.
            if (out.size() != (rooted ? 1u : 0u)) out.push_back(kPathSeparator);
            while (read < path.size() && !isSeparator(path[read]))
                out.push_back(path[read++]);
        }
    }

    if (out.empty()) return ".";
    return out;
}

}  // namespace

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const VolumeAndRest parts = splitVolume(path);
    // A share's folders always start at its root.
    const bool share = parts.volume.size() > 2;
    const bool rooted = share || (!parts.rest.empty() && isSeparator(parts.rest[0]));
    // On POSIX "a//./b/../c/" gives "a/c".
    return parts.volume + cleanRest(parts.rest, rooted);
}

std::string baseName(std::string_view path) {
    std::string_view rest = splitVolume(path).rest;
    if (rest.empty()) return ".";
    while (!rest.empty() && isSeparator(rest.back()))
        rest.remove_suffix(1);
    if (rest.empty()) return std::string(1, kPathSeparator);
    size_t start = rest.size();
    while (start > 0 && !isSeparator(rest[start - 1]))
        --start;
    return std::string(rest.substr(start));
}

std::string dirName(std::string_view path) {
    const VolumeAndRest parts = splitVolume(path);
    size_t end = parts.rest.size();
    // A trailing separator counts as the last one, so "a/b/" gives "a/b".
    while (end > 0 && !isSeparator(parts.rest[end - 1]))
        --end;
    // Keep the separator itself so that "/a" gives the root, not ".".
    if (end == 0) return cleanPath(parts.volume + ".");
    return cleanPath(parts.volume + std::string(parts.rest.substr(0, end)));
}

std::string joinPath(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        // Skipping empty parts avoids doubled separators. A later rooted part does not restart the
        // path: {"a", "/b"} gives "a/b".
        if (part.empty()) continue;
        if (!joined.empty()) joined.push_back(kPathSeparator);
        joined.append(part);
    }
    // Returned uncleaned so that an all-empty join stays "" instead of becoming ".".
    if (joined.empty()) return joined;
    return cleanPath(joined);
}

bool samePath(std::string_view a, std::string_view b) {
    return cleanPath(a) == cleanPath(b);
}

bool isAbsolutePath(std::string_view path) {
    const VolumeAndRest parts = splitVolume(path);
    return path_syntax::isAbsolute(parts.volume, parts.rest);
}

}  // namespace quillet

#include "base/path_syntax.h"

namespace quillet::path_syntax {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// End of the element starting at `at`: the next separator, or the end.
size_t elementEnd(std::string_view path, size_t at) {
    while (at < path.size() && !isSeparator(path[at]))
        ++at;
    return at;
}

}  // namespace

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

size_t volumeLength(std::string_view path) {
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':') return 2;
    // \\server\share: both names present, neither empty.
    if (path.size() >= 5 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        const size_t server = elementEnd(path, 2);
        if (server + 1 >= path.size() || isSeparator(path[server + 1])) return 0;
        return elementEnd(path, server + 1);
    }
    return 0;
}

bool isAbsolute(std::string_view volume, std::string_view rest) {
    // A share is always absolute; "C:x" is relative to drive C's working folder, and
    // "\x" to the working drive.
    if (volume.size() > 2) return true;
    return !volume.empty() && !rest.empty() && isSeparator(rest[0]);
}

}  // namespace quillet::path_syntax

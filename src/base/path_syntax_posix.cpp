/*
 * POSIX rules: '/' is the only separator, paths have no volume, and a leading '/' makes them
 * absolute.
 */
#include "base/path_syntax.h"

namespace quillet::path_syntax {

bool isSeparator(char c) {
    return c == '/';
}

size_t volumeLength(std::string_view) {
    return 0;
}

bool isAbsolute(std::string_view, std::string_view rest) {
    return !rest.empty() && isSeparator(rest[0]);
}

}  // namespace quillet::path_syntax

#pragma once

#include <cstdint>
#include <string_view>

namespace quillet::update {

// A release version read as major.minor[.patch], optionally after a "v" and before a
// "-suffix".
struct ParsedVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t patch = 0;
    bool ok = false;
};

ParsedVersion parseVersion(std::string_view text);

// Whether `candidate` is a newer release than `current`. Texts that don't read as
// versions count as newer whenever they differ from the current text.
bool IsNewer(std::string_view candidate, std::string_view current);

}  // namespace quillet::update

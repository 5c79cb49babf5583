#pragma once

#include <string>
#include <vector>

namespace quillet::app {

// The program's arguments, its name first, one for each of `argv`'s. File names come back
// as the same bytes on POSIX. On Windows they come from the UTF-16 command line as UTF-8:
// `argv` there is in the ANSI code page, which spells most names with '?' in them.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace quillet::app

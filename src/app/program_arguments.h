#pragma once

#include <string>
#include <vector>

namespace quillet::app {

// The program's arguments, its name first, one for each of `argv`'s. File names come back
// as the same bytes on POSIX. On Windows they come from the UTF-16 command line as UTF-8:
// `argv` there is in the ANSI code page, which spells most names with '?' in them.
std::vector<std::string> programArguments(int argc, char** argv);

// Lets standard output and error reach the console the program was started from. A
// Windows window program has none of its own, and --help and --version would print
// nowhere; elsewhere, and where output is redirected, this does nothing.
void attachParentConsole();

}  // namespace quillet::app

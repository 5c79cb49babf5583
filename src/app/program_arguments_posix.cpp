/*
 * On POSIX, arguments pass through as their bytes, and attachParentConsole does nothing.
 */
#include "app/program_arguments.h"

namespace quillet::app {

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void attachParentConsole() {}

}  // namespace quillet::app

#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

// `quillet [FILE...]`: files to open, or a message and an exit status instead of a window.
namespace quillet::app {

struct CommandLine {
    std::vector<std::string> files;  // as given, in order
    // Set when the program prints `message` and ends with this status instead of starting
    // (--help and --version: 0, on standard output; a wrong option: 2, on standard error).
    std::optional<int> exitStatus;
    QString message;
};

// Reads the arguments as programArguments() gives them, its name first. File names come
// back as the same bytes, whatever their encoding. Qt's own options (-style, -platform…) count as
// wrong unless QApplication has taken them out already.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// Writes the message where it belongs and returns the exit status.
int printCommandLineMessage(const CommandLine& command);

}  // namespace quillet::app

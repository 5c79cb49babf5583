// Quillet: start-up. The command line first (--help and --version need no display), then
// settings, theme and update key, then the window; the program ends when the main window
// has closed.
#include <QApplication>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    using quillet::app::readCommandLine;
    if (const auto early = readCommandLine({argv, argv + argc}); early.exitStatus == 0)
        return quillet::app::printCommandLineMessage(early);
    // Qt takes its own options (-style, -reverse…) from whatever it is given, so it is given
    // only what stands before "--": what follows are file names.
    char** const dashes = std::find_if(
        argv + 1, argv + argc, [](const char* arg) { return std::string_view(arg) == "--"; });
    const std::vector<std::string> afterOptions(dashes, argv + argc);  // "--" and the files
    int qtArgc = static_cast<int>(dashes - argv);
    QApplication application(qtArgc, argv);
    // QApplication has taken its own options out of the arguments before "--".
    std::vector<std::string> arguments(argv, argv + qtArgc);
    arguments.insert(arguments.end(), afterOptions.begin(), afterOptions.end());
    const auto command = readCommandLine(arguments);
    if (command.exitStatus) return quillet::app::printCommandLineMessage(command);
    std::unique_ptr<quillet::app::Session> session = quillet::app::startFromSettings(command.files);
    const int status = QApplication::exec();
    session.reset();  // stops background tasks before the application object goes
    return status;
}

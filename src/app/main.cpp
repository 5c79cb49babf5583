// Quillet: start-up. The command line first (--help and --version need no display), then
// settings, theme and update key, then the window; the program ends when the main window
// has closed.
#include <QApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program_arguments.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    using quillet::app::readCommandLine;
    const std::vector<std::string> given = quillet::app::programArguments(argc, argv);
    if (const auto early = readCommandLine(given); early.exitStatus == 0) {
        quillet::app::attachParentConsole();
        return quillet::app::printCommandLineMessage(early);
    }
    // Qt takes its own options (-style, -reverse…) from whatever it is given, so it is given
    // only what stands before "--": what follows are file names.
    const auto dashes = std::find(given.begin() + std::min(argc, 1), given.end(), "--");
    int qtArgc = static_cast<int>(dashes - given.begin());
    const std::vector<char*> beforeQt(argv, argv + qtArgc);
    QApplication application(qtArgc, argv);
    // QApplication has taken its own options out of argv, moving the rest down; the pointers
    // left say which of the given arguments remain.
    std::vector<std::string> arguments;
    for (int i = 0; i < qtArgc; ++i) {
        const auto kept = std::find(beforeQt.begin(), beforeQt.end(), argv[i]);
        if (kept != beforeQt.end())
            arguments.push_back(given[static_cast<std::size_t>(kept - beforeQt.begin())]);
    }
    arguments.insert(arguments.end(), dashes, given.end());
    const auto command = readCommandLine(arguments);
    if (command.exitStatus) {
        quillet::app::attachParentConsole();
        return quillet::app::printCommandLineMessage(command);
    }
    std::unique_ptr<quillet::app::Session> session = quillet::app::startFromSettings(command.files);
    const int status = QApplication::exec();
    session.reset();  // stops background tasks before the application object goes
    return status;
}

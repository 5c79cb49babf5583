// Quillet: start-up. The command line first (--help and --version need no display), then
// settings, theme and update key, then the window; the program ends when the main window
// has closed.
#include <QApplication>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    using quillet::app::readCommandLine;
    if (const auto early = readCommandLine({argv, argv + argc}); early.exitStatus == 0)
        return quillet::app::printCommandLineMessage(early);
    QApplication application(argc, argv);
    // QApplication has taken its own options (-style, -platform…) out of argv.
    const auto command = readCommandLine({argv, argv + argc});
    if (command.exitStatus) return quillet::app::printCommandLineMessage(command);
    std::unique_ptr<quillet::app::Session> session = quillet::app::startFromSettings(command.files);
    const int status = QApplication::exec();
    session.reset();  // stops background tasks before the application object goes
    return status;
}

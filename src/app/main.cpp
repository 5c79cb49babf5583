// Quillet: start-up. Settings, theme and update key come first, then the window; the
// program ends when the main window has closed.
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::unique_ptr<quillet::app::editorState> state = quillet::app::startFromSettings();
    const int status = QApplication::exec();
    state.reset();  // stops background tasks before the application object goes
    return status;
}

/*
 * Sends a close request from the window system to the interceptor, unless closeDirectly has set
 * its flag around its own close() call.
 */
#include "app/main_window.h"

#include <QCloseEvent>

namespace quillet::app {

void MainWindow::closeDirectly() {
    closingDirectly_ = true;
    close();
    closingDirectly_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (interceptor_ && !closingDirectly_) {
        event->ignore();
        interceptor_();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace quillet::app

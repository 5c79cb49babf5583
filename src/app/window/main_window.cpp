/*
 * Turns close, drag-and-drop and activation events on the main window into signals. A guarded
 * window ignores a close from the window system and emits closeRequested; closeDirectly sets a
 * flag around its own close() so that one close goes through.
 */
#include "app/window/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>

#include "app/editor/dropped_files.h"

namespace quillet::app {

void MainWindow::closeDirectly() {
    // The flag is set only around the nested close() call; clearing it straight after keeps later
    // closes from the window system guarded.
    closingDirectly_ = true;
    close();
    closingDirectly_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeGuarded_ && !closingDirectly_) {
        event->ignore();
        emit closeRequested();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry at least one file are accepted, so other data can't be dropped here.
    if (!droppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = droppedFiles(event->mimeData());
    if (files.empty()) return;
    event->acceptProposedAction();
    emit filesDropped(files);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Fires only when the change leaves this window active, not when it loses focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

}  // namespace quillet::app

#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

namespace quillet::app {

// The main window. While the close is guarded, a close request from the window system
// announces closeRequested instead of closing; closeDirectly() closes without it.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    using QMainWindow::QMainWindow;

    void setCloseGuarded(bool guarded) { closeGuarded_ = guarded; }
    void closeDirectly();

  signals:
    // The window system asked to close a guarded window; it stays open.
    void closeRequested();
    // Local files dropped anywhere on the window, in order.
    void filesDropped(const std::vector<std::string>& paths);
    // The window became the active one (the user came back to it).
    void activated();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool closeGuarded_ = false;
    bool closingDirectly_ = false;
};

}  // namespace quillet::app

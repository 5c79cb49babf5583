#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

namespace quillet::app {

// The main window. While a close interceptor is set, a close request from the window
// system runs it instead of closing; closeDirectly() closes without asking it.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    using QMainWindow::QMainWindow;

    void setCloseInterceptor(std::function<void()> interceptor) {
        interceptor_ = std::move(interceptor);
    }
    void clearCloseInterceptor() { interceptor_ = nullptr; }
    void closeDirectly();

    // Local files dropped anywhere on the window, in order.
    std::function<void(const std::vector<std::string>&)> onFilesDropped;
    // The window became the active one (the user came back to it).
    std::function<void()> onActivated;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    std::function<void()> interceptor_;
    bool closingDirectly_ = false;
};

}  // namespace quillet::app

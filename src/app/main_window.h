#pragma once

#include <QMainWindow>
#include <functional>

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

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<void()> interceptor_;
    bool closingDirectly_ = false;
};

}  // namespace quillet::app

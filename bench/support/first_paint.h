#pragma once

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>

#include <unistd.h>

namespace quillet::bench {

// Prints one line once `window` has painted for the first time, then ends the program at
// once: the start-up benchmark times a launch up to that line.
class FirstPaintReporter : public QObject {
  public:
    explicit FirstPaintReporter(QWidget* window) : window_(window) {
        QApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && target->isWidgetType() &&
            static_cast<QWidget*>(target)->window() == window_) {
            seen_ = true;
            // Queued, so the rest of the window paints in this pass first.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                    ::_exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QWidget* window_;
    bool seen_ = false;
};

}  // namespace quillet::bench

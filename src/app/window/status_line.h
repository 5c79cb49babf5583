#pragma once

#include <QLabel>

namespace quillet::app {

// The status line at the foot of the window. Its text is shown as plain text, whatever it
// holds (a file name, a server's words), and elided in the middle when it is wider than
// the window: a long path never widens the window.
class StatusLine : public QLabel {
    Q_OBJECT

  public:
    explicit StatusLine(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillet::app

/*
 * A plain-text label that never asks for width and paints its text elided in the middle to
 * whatever width it gets, so a long path can't widen the window.
 */
#include "app/status_line.h"

#include <QPainter>
#include <QStyle>

namespace quillet::app {

StatusLine::StatusLine(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

QSize StatusLine::minimumSizeHint() const {
    // Width zero lets the layout shrink the line freely; the label's own height is kept.
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // A path too wide for the area keeps its start and end with an ellipsis between them, so both
    // the folder root and the file name stay visible.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

}  // namespace quillet::app

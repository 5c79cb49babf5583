#include "app/window/status_line.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>

namespace quillet::app {

namespace {

// The status line is where the editor reports what it did: assistive technology is given
// it as a status bar named by its text, and QLabel announces each change of that name.
class StatusLineAccessible : public QAccessibleWidget {
  public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<StatusLine*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (object->isWidgetType() &&
        className == QLatin1String(StatusLine::staticMetaObject.className()))
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    return nullptr;
}

}  // namespace

StatusLine::StatusLine(const QString& text, QWidget* parent) : QLabel(parent) {
    // Before Qt is first asked about a status line: it keeps the interface it made first.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText);
    setText(text);
}

QSize StatusLine::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

}  // namespace quillet::app

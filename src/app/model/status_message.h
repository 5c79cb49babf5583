#pragma once

#include <QObject>
#include <QString>
#include <string_view>

namespace quillet::app {

// The one line the editor says about what it last did ("Saved atomically: …", "Found at
// line 3, column 1"). Commands set it; the status line shows it.
class StatusMessage : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    const QString& text() const { return text_; }
    void set(const QString& text);
    void set(std::string_view text);

  signals:
    void changed(const QString& text);

  private:
    QString text_;
};

}  // namespace quillet::app

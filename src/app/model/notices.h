#pragma once

#include <QObject>
#include <QString>
#include <map>

namespace quillet::app {

// What stays true until it changes, kept apart from the status message that the next
// action or caret move replaces: recovery files can't be written, the settings file was
// set aside. Each concern holds at most one notice; the window shows them all.
class Notices : public QObject {
    Q_OBJECT

  public:
    enum class Concern { SettingsFile, SettingsSave, RecoveryFolder, Snapshots };

    using QObject::QObject;

    void show(Concern concern, const QString& text);
    void clear(Concern concern);
    // Every notice, in the order of the concerns; empty when there is none.
    QString text() const;

  signals:
    void changed(const QString& text);

  private:
    std::map<Concern, QString> shown_;
};

}  // namespace quillet::app

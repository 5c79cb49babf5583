/*
 * Gives the program real Qt dialogs behind the Dialogs interface, all modal over one parent
 * window. Each method returns at once and reports later through its callback.
 */
#pragma once

#include "app/commands/dialogs.h"

namespace quillet::app {

// Real dialogs, window-modal over `parent`, opened with open() and answered through
// their signals.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    void confirm(const QString& title, const QString& message, SafeAnswer safe,
                 Answer answer) override;
    void information(const QString& title, const QString& message) override;
    void about(const QString& title, const QString& message) override;
    void error(const Error& error) override;
    void form(const QString& title, const QString& confirmLabel, const QString& dismissLabel,
              std::vector<FormRow> rows, FormCheck check, Answer answer) override;
    void custom(const QString& title, QWidget* content, std::optional<QString> confirmLabel,
                const QString& dismissLabel, Answer answer) override;
    void openFile(FileAnswer answer) override;
    void openFolder(FileAnswer answer) override;
    void saveFile(const QString& suggestedName, FileAnswer answer) override;

  private:
    // Not owned: passed on as each dialog's Qt parent, so dialogs still open are deleted with it.
    QWidget* parent_;
};

}  // namespace quillet::app

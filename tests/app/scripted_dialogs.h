#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/dialogs.h"

namespace quillet::test {

// A dialog as the editor asked for it, waiting for the test to answer.
struct ShownDialog {
    enum class Kind { Confirm, Information, Error, Form, Custom, OpenFile, OpenFolder, SaveFile };
    Kind kind{};
    QString title{};
    QString message{};  // the text of confirm, information and error dialogs
    std::vector<app::FormRow> rows{};
    QWidget* content = nullptr;
    QString suggestedName{};
    app::SafeAnswer safe = app::SafeAnswer::No;  // a question's answer on Enter
    app::Answer answer{};
    app::FileAnswer fileAnswer{};
    app::FormCheck check{};
};

// Records every dialog instead of showing it; the test answers them in turn.
class ScriptedDialogs : public app::Dialogs {
  public:
    ~ScriptedDialogs() override;

    void confirm(const QString& title, const QString& message, app::SafeAnswer safe,
                 app::Answer answer) override;
    void information(const QString& title, const QString& message) override;
    void about(const QString& title, const QString& message) override;
    void error(const Error& error) override;
    void form(const QString& title, const QString& confirmLabel, const QString& dismissLabel,
              std::vector<app::FormRow> rows, app::FormCheck check, app::Answer answer) override;
    void custom(const QString& title, QWidget* content, std::optional<QString> confirmLabel,
                const QString& dismissLabel, app::Answer answer) override;
    void openFile(app::FileAnswer answer) override;
    void openFolder(app::FileAnswer answer) override;
    void saveFile(const QString& suggestedName, app::FileAnswer answer) override;

    bool empty() const { return shown_.empty(); }
    size_t count() const { return shown_.size(); }
    // The oldest dialog not yet answered; fails the test when there is none.
    ShownDialog& front();
    // Takes the oldest dialog off the list and answers it. A form whose check refuses the
    // answer stays, behind the error it shows.
    void answer(bool yes);
    void answerFile(std::string path);
    void cancelFile();
    // Takes the oldest dialog off the list without answering (information, error).
    ShownDialog dismiss();

  private:
    std::deque<ShownDialog> shown_;
};

}  // namespace quillet::test

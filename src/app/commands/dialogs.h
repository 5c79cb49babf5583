#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

// Every dialog the editor shows goes through this layer: window-modal over the main
// window, answers delivered to a callback, never a nested event loop. The Qt version
// shows real dialogs; tests use a scripted one that records and answers.
namespace quillet::app {

using Answer = std::function<void(bool yes)>;
// Runs when a form is confirmed, before it closes: an error is shown over the form, which
// stays open with everything typed in it.
using FormCheck = std::function<std::optional<Error>()>;

struct FormRow {
    QString label;
    QWidget* field;  // owned by the dialog once shown
};

// What a file dialog ended with: a path, a cancel, or an error.
struct FileChoice {
    std::string path;  // empty when cancelled or failed
    std::optional<Error> error;
    bool chosen() const { return !error && !path.empty(); }
};
using FileAnswer = std::function<void(const FileChoice&)>;

// The answer Enter gives to a question: the one that loses nothing. No for every question
// whose Yes discards or overwrites.
enum class SafeAnswer { Yes, No };

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual void confirm(const QString& title, const QString& message, SafeAnswer safe,
                         Answer answer) = 0;
    virtual void information(const QString& title, const QString& message) = 0;
    // An information dialog showing the application's icon.
    virtual void about(const QString& title, const QString& message) = 0;
    // Titled "Error", showing the error's text with its first letter in upper case.
    virtual void error(const Error& error) = 0;
    virtual void form(const QString& title, const QString& confirmLabel,
                      const QString& dismissLabel, std::vector<FormRow> rows, FormCheck check,
                      Answer answer) = 0;
    // Shows `content` with a dismiss button and, when `confirmLabel` is given, a confirm
    // button; both close the dialog. `answer` may be empty.
    virtual void custom(const QString& title, QWidget* content, std::optional<QString> confirmLabel,
                        const QString& dismissLabel, Answer answer) = 0;
    virtual void openFile(FileAnswer answer) = 0;
    virtual void openFolder(FileAnswer answer) = 0;
    // Asks before replacing an existing file.
    virtual void saveFile(const QString& suggestedName, FileAnswer answer) = 0;
};

// The text an error dialog shows: the message with its first letter in upper case.
QString errorDialogText(const Error& error);

}  // namespace quillet::app

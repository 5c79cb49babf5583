/*
 * Records each dialog the editor asks for in a queue instead of showing it, and lets a test answer
 * them in order of arrival. Every request method appends a ShownDialog that holds its callback.
 * front, dismiss, answer, answerFile and cancelFile all work on the head of the queue. Form fields
 * and custom content are deleted by answer after its callback runs, or by the destructor for
 * dialogs still queued. A form whose check refuses a yes goes back to the head, with an error
 * dialog pushed in front of it.
 */
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace quillet::test {

// Only answer frees rows and content otherwise, so dialogs the test never answered are freed here.
ScriptedDialogs::~ScriptedDialogs() {
    for (ShownDialog& dialog : shown_) {
        for (app::FormRow& row : dialog.rows)
            delete row.field;
        delete dialog.content;
    }
}

void ScriptedDialogs::confirm(const QString& title, const QString& message, app::SafeAnswer safe,
                              app::Answer answer) {
    shown_.push_back({.kind = ShownDialog::Kind::Confirm,
                      .title = title,
                      .message = message,
                      .safe = safe,
                      .answer = std::move(answer)});
}

void ScriptedDialogs::information(const QString& title, const QString& message) {
    shown_.push_back({.kind = ShownDialog::Kind::Information, .title = title, .message = message});
}

// An about box is recorded as an information dialog, so tests see Kind::Information for both.
void ScriptedDialogs::about(const QString& title, const QString& message) {
    information(title, message);
}

void ScriptedDialogs::error(const Error& error) {
    shown_.push_back({.kind = ShownDialog::Kind::Error,
                      .title = "Error",
                      .message = app::errorDialogText(error)});
}

// The two button labels are dropped; a test can check only the title, rows, check and answer.
void ScriptedDialogs::form(const QString& title, const QString&, const QString&,
                           std::vector<app::FormRow> rows, app::FormCheck check,
                           app::Answer answer) {
    shown_.push_back({.kind = ShownDialog::Kind::Form,
                      .title = title,
                      .rows = std::move(rows),
                      .answer = std::move(answer),
                      .check = std::move(check)});
}

void ScriptedDialogs::custom(const QString& title, QWidget* content, std::optional<QString>,
                             const QString&, app::Answer answer) {
    shown_.push_back({.kind = ShownDialog::Kind::Custom,
                      .title = title,
                      .content = content,
                      .answer = std::move(answer)});
}

void ScriptedDialogs::openFile(app::FileAnswer answer) {
    shown_.push_back({.kind = ShownDialog::Kind::OpenFile, .fileAnswer = std::move(answer)});
}

void ScriptedDialogs::openFolder(app::FileAnswer answer) {
    shown_.push_back({.kind = ShownDialog::Kind::OpenFolder, .fileAnswer = std::move(answer)});
}

void ScriptedDialogs::saveFile(const QString& suggestedName, app::FileAnswer answer) {
    shown_.push_back({.kind = ShownDialog::Kind::SaveFile,
                      .suggestedName = suggestedName,
                      .fileAnswer = std::move(answer)});
}

ShownDialog& ScriptedDialogs::front() {
    if (shown_.empty()) {
        ADD_FAILURE() << "no dialog is open";
        // A static empty dialog gives the caller something to read after the recorded failure; its
        // callbacks are empty and it has no rows or content, so answering it calls and deletes
        // nothing.
        static ShownDialog none{};
        return none;
    }
    return shown_.front();
}

ShownDialog ScriptedDialogs::dismiss() {
    // The copy is taken before pop_front, which would destroy the element that front() refers to.
    ShownDialog dialog = front();
    if (!shown_.empty()) shown_.pop_front();
    return dialog;
}

void ScriptedDialogs::answer(bool yes) {
    ShownDialog dialog = dismiss();
    // The check runs only on yes; a no always reaches the callback.
    if (yes && dialog.check) {
        if (const std::optional<Error> refused = dialog.check()) {
            // The form goes back first and the error in front of it, so the test must dismiss the
            // error and then answer the form again. Its rows are not deleted because the form is
            // still queued.
            shown_.push_front(std::move(dialog));
            shown_.push_front({.kind = ShownDialog::Kind::Error,
                               .title = "Error",
                               .message = app::errorDialogText(*refused)});
            return;
        }
    }
    // The callback runs before the rows and content are deleted, so it can still read what was
    // entered in them.
    if (dialog.answer) dialog.answer(yes);
    for (app::FormRow& row : dialog.rows)
        delete row.field;
    delete dialog.content;
}

void ScriptedDialogs::answerFile(std::string path) {
    ShownDialog dialog = dismiss();
    if (dialog.fileAnswer) dialog.fileAnswer(app::FileChoice{std::move(path), std::nullopt});
}

void ScriptedDialogs::cancelFile() {
    ShownDialog dialog = dismiss();
    // A default-constructed FileChoice carries no path, unlike the one answerFile builds.
    if (dialog.fileAnswer) dialog.fileAnswer(app::FileChoice{});
}

}  // namespace quillet::test

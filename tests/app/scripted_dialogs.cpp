#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace quillet::test {

ScriptedDialogs::~ScriptedDialogs() {
    for (ShownDialog& dialog : shown_) {
        for (app::FormRow& row : dialog.rows)
            delete row.field;
        delete dialog.content;
    }
}

void ScriptedDialogs::confirm(const QString& title, const QString& message, app::Answer answer) {
    shown_.push_back(
        {ShownDialog::Kind::Confirm, title, message, {}, nullptr, {}, std::move(answer), {}});
}

void ScriptedDialogs::information(const QString& title, const QString& message) {
    shown_.push_back({ShownDialog::Kind::Information, title, message, {}, nullptr, {}, {}, {}});
}

void ScriptedDialogs::error(const Error& error) {
    shown_.push_back(
        {ShownDialog::Kind::Error, "Error", app::errorDialogText(error), {}, nullptr, {}, {}, {}});
}

void ScriptedDialogs::form(const QString& title, const QString&, const QString&,
                           std::vector<app::FormRow> rows, app::Answer answer) {
    shown_.push_back(
        {ShownDialog::Kind::Form, title, {}, std::move(rows), nullptr, {}, std::move(answer), {}});
}

void ScriptedDialogs::custom(const QString& title, QWidget* content, std::optional<QString>,
                             const QString&, app::Answer answer) {
    shown_.push_back(
        {ShownDialog::Kind::Custom, title, {}, {}, content, {}, std::move(answer), {}});
}

void ScriptedDialogs::openFile(app::FileAnswer answer) {
    shown_.push_back({ShownDialog::Kind::OpenFile, {}, {}, {}, nullptr, {}, {}, std::move(answer)});
}

void ScriptedDialogs::openFolder(app::FileAnswer answer) {
    shown_.push_back(
        {ShownDialog::Kind::OpenFolder, {}, {}, {}, nullptr, {}, {}, std::move(answer)});
}

void ScriptedDialogs::saveFile(const QString& suggestedName, app::FileAnswer answer) {
    shown_.push_back(
        {ShownDialog::Kind::SaveFile, {}, {}, {}, nullptr, suggestedName, {}, std::move(answer)});
}

ShownDialog& ScriptedDialogs::front() {
    if (shown_.empty()) {
        ADD_FAILURE() << "no dialog is open";
        static ShownDialog none{};
        return none;
    }
    return shown_.front();
}

ShownDialog ScriptedDialogs::dismiss() {
    ShownDialog dialog = front();
    if (!shown_.empty()) shown_.pop_front();
    return dialog;
}

void ScriptedDialogs::answer(bool yes) {
    ShownDialog dialog = dismiss();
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
    if (dialog.fileAnswer) dialog.fileAnswer(app::FileChoice{});
}

}  // namespace quillet::test

/*
 * Puts the Dialogs interface on Qt widgets. Every box, form and file chooser is made on the heap,
 * set window-modal over the parent, deleted on close and started with open(), so each call returns
 * at once. The caller hears back later through the widget's finished signal: a bool for message
 * boxes and forms, a FileChoice for file choosers. Forms and custom content share one builder that
 * puts a body layout above a button row, and a form's check can keep that dialog open by showing
 * an error over it.
 */
#include "app/window/qt_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editor/text_bytes.h"
#include "app/window/app_icon.h"

namespace quillet::app {

namespace {

// The answer is true only when the button clicked is the Yes button; every other way out gives
// false, Escape and closing the box included.
void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                 QMessageBox::StandardButtons buttons, Answer answer,
                 QMessageBox::StandardButton byDefault = QMessageBox::NoButton) {
    auto* box = new QMessageBox(icon, title, text, buttons, parent);
    // With NoButton, Qt's own choice of default button stands.
    if (byDefault != QMessageBox::NoButton) box->setDefaultButton(byDefault);
    // Messages carry paths, errors and servers' words: never markup, never a link to follow.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (answer) {
        // The box is the connection's context, so the slot goes away with it. The clicked button
        // is read in finished, before the deferred deletion of the closed box.
        QObject::connect(box, &QMessageBox::finished, box, [box, answer](int) {
            answer(box->clickedButton() == box->button(QMessageBox::Yes));
        });
    }
    box->open();
}

// A dialog holding `body` above a row of buttons; every button closes it, the confirm
// button only once `check` finds nothing wrong.
void showDialog(QWidget* parent, const QString& title, QLayout* body,
                std::optional<QString> confirmLabel, const QString& dismissLabel, Answer answer,
                FormCheck check = {}) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(body);
    auto* buttons = new QDialogButtonBox(dialog);
    if (confirmLabel)
        buttons->addButton(*confirmLabel, QDialogButtonBox::AcceptRole)->setDefault(true);
    // Enter never means "dismiss": without a confirm button, a default the content sets
    // (Find Next) takes it.
    buttons->addButton(dismissLabel, QDialogButtonBox::RejectRole)->setAutoDefault(false);
    // Acceptance goes through check first. A refusal shows its error as a child box over the
    // dialog and returns without accept(), so the fields keep what was typed for another try.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, check] {
        if (check) {
            if (const std::optional<Error> refused = check()) {
                showMessage(dialog, QMessageBox::Critical, "Error", errorDialogText(*refused),
                            QMessageBox::Ok, {});
                return;
            }
        }
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // finished comes once for accept, reject or closing the window, so answer is called once, true
    // only on acceptance.
    QObject::connect(dialog, &QDialog::finished, dialog, [answer](int result) {
        if (answer) answer(result == QDialog::Accepted);
    });
    dialog->open();
}

// choice stays as constructed when the chooser is cancelled or nothing is selected; otherwise it
// takes only the first selected file, as local path bytes.
void showFileDialog(QFileDialog* dialog, FileAnswer answer) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        FileChoice choice;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            choice.path = localPathBytes(dialog->selectedFiles().front());
        }
        answer(choice);
    });
    dialog->open();
}

}  // namespace

// The safe answer becomes the default button, so Enter gives it: Yes when safe is SafeAnswer::Yes,
// No otherwise.
void QtDialogs::confirm(const QString& title, const QString& message, SafeAnswer safe,
                        Answer answer) {
    showMessage(parent_, QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No,
                std::move(answer), safe == SafeAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
}

void QtDialogs::information(const QString& title, const QString& message) {
    showMessage(parent_, QMessageBox::Information, title, message, QMessageBox::Ok, {});
}

// Built apart from showMessage to carry the application icon at 64 by 64 instead of a standard
// icon, with no answer to report.
void QtDialogs::about(const QString& title, const QString& message) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::Ok, parent_);
    box->setTextFormat(Qt::PlainText);
    box->setIconPixmap(appIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void QtDialogs::error(const Error& error) {
    showMessage(parent_, QMessageBox::Critical, "Error", errorDialogText(error), QMessageBox::Ok,
                {});
}

void QtDialogs::form(const QString& title, const QString& confirmLabel, const QString& dismissLabel,
                     std::vector<FormRow> rows, FormCheck check, Answer answer) {
    // Each row pairs a label with its field; the layout goes into the dialog, so the fields are
    // deleted with the dialog.
    auto* formLayout = new QFormLayout;
    for (const FormRow& row : rows)
        formLayout->addRow(row.label, row.field);
    showDialog(parent_, title, formLayout, confirmLabel, dismissLabel, std::move(answer),
               std::move(check));
}

void QtDialogs::custom(const QString& title, QWidget* content, std::optional<QString> confirmLabel,
                       const QString& dismissLabel, Answer answer) {
    auto* body = new QVBoxLayout;
    body->addWidget(content);
    // No check is passed, so the confirm button, when there is one, always accepts.
    showDialog(parent_, title, body, std::move(confirmLabel), dismissLabel, std::move(answer));
}

void QtDialogs::openFile(FileAnswer answer) {
    auto* dialog = new QFileDialog(parent_);
    // Only a file that already exists can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    showFileDialog(dialog, std::move(answer));
}

void QtDialogs::openFolder(FileAnswer answer) {
    auto* dialog = new QFileDialog(parent_);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    showFileDialog(dialog, std::move(answer));
}

void QtDialogs::saveFile(const QString& suggestedName, FileAnswer answer) {
    auto* dialog = new QFileDialog(parent_);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);  // the dialog asks before replacing a file
    showFileDialog(dialog, std::move(answer));
}

}  // namespace quillet::app

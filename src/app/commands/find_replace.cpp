#include "app/commands/find_replace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "app/editor/text_bytes.h"
#include "textops/textops.h"

namespace quillet::app {

namespace {

std::string utf8(const QLineEdit* entry) {
    return utf8Bytes(entry->text());
}

}  // namespace

void findNext(Document& document, StatusMessage& status, std::string_view needle) {
    const std::string_view text = document.editor().bytes();
    const int64_t found = textops::FindNext(text, needle, document.findFrom());
    if (found < 0) {
        status.set("Not found: " + std::string(needle));
        return;
    }
    const textops::RowColumn position = textops::RowColumnAtByte(text, found);
    document.editor().setCaretQuietly(found);
    document.setFound(found, needle.size());
    status.set(QString("Found at line %1, column %2")
                   .arg(QString::number(position.row + 1), QString::number(position.column + 1)));
}

void replaceNext(Document& document, StatusMessage& status, std::string_view needle,
                 std::string_view replacement) {
    // The match the user was just shown, if the text still holds it there; otherwise the
    // next one on, as for repeated Replace Next.
    const std::string_view text = document.editor().bytes();
    const std::optional<int64_t> shown = document.lastFound();
    const bool shownStands = shown && !needle.empty() &&
                             static_cast<size_t>(*shown) <= text.size() &&
                             text.substr(static_cast<size_t>(*shown)).starts_with(needle);
    const int64_t found =
        shownStands ? *shown : textops::FindNext(text, needle, document.findFrom());
    if (found < 0) {
        status.set(QString("Nothing to replace"));
        return;
    }
    // In place, as one step of undo: the rest of the document is not touched.
    document.editor().replaceRange(found, needle.size(), replacement);
    document.markEdited();
    document.setFindFrom(found + static_cast<int64_t>(replacement.size()));
    status.set(QString("Replaced one occurrence"));
}

void replaceAll(Document& document, StatusMessage& status, Dialogs& dialogs,
                std::string_view needle, std::string_view replacement) {
    const std::string_view text = document.editor().bytes();
    const int64_t count = textops::CountOccurrences(text, needle);
    if (count == 0) {
        status.set(QString("Nothing to replace"));
        return;
    }
    // Sized before anything is allocated: a result no file read could give is refused.
    const auto matches = static_cast<size_t>(count);
    const size_t kept = text.size() - matches * needle.size();
    const bool tooLarge = kept > kReadLimit || (!replacement.empty() &&
                                                matches > (kReadLimit - kept) / replacement.size());
    if (tooLarge) {
        dialogs.error(Error{"the result of Replace All would be larger than the limit of " +
                            std::to_string(kReadLimit) + " bytes"});
        return;
    }
    // The caret stays on the same text: it moves by what changed before it.
    const int64_t caret = document.editor().caretPosition();
    const int64_t before =
        textops::CountOccurrences(text.substr(0, static_cast<size_t>(caret)), needle);
    const int64_t movedCaret = caret + before * (static_cast<int64_t>(replacement.size()) -
                                                 static_cast<int64_t>(needle.size()));
    // The new text goes straight into a new document, so it is never held a third time;
    // the old document, untouched, is what Undo shows again.
    DocumentBuilder built(document.editor(), kept + matches * replacement.size());
    Status appended;
    textops::ReplaceAllInto(text, needle, replacement, [&](std::string_view piece) {
        if (appended) appended = built.append(piece);
    });
    if (!appended) {
        dialogs.error(appended.error());
        return;
    }
    if (Status installed = document.editor().replaceDocument(built, movedCaret); !installed) {
        dialogs.error(installed.error());
        return;
    }
    document.markEdited();
    document.setFindFrom(0);
    status.set(QString("Replaced %1 occurrence(s)").arg(count));
}

void Search::find(Document& document, std::string needle) {
    findNext(document, status_, needle);
    lastNeedle_ = std::move(needle);
}

void Search::findAgain() {
    Document* document = workspace_.active();
    if (document == nullptr) return;
    if (!lastNeedle_) {
        showFind();
        return;
    }
    findNext(*document, status_, *lastNeedle_);
}

void Search::showFind() {
    const QPointer<Document> document = workspace_.active();
    if (document == nullptr) return;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* entry = new QLineEdit;
    entry->setPlaceholderText("Text to find");
    entry->setAccessibleName("Text to find");  // the field has no label of its own
    layout->addWidget(entry);
    layout->addWidget(new QLabel("Find wraps to the start of the current tab."));
    dialogs_.custom("Find", content, QString("Find Next"), "Close",
                    [this, document, entry](bool findAgain) {
                        if (findAgain && document) find(*document, utf8(entry));
                    });
}

void Search::showReplace() {
    const QPointer<Document> document = workspace_.active();
    if (document == nullptr) return;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* form = new QFormLayout;
    auto* find = new QLineEdit;
    auto* replacement = new QLineEdit;
    form->addRow("Find", find);
    form->addRow("Replace with", replacement);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* findButton = new QPushButton("Find Next");
    auto* replaceButton = new QPushButton("Replace Next");
    auto* replaceAllButton = new QPushButton("Replace All");
    for (QPushButton* button : {findButton, replaceButton, replaceAllButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Enter in either field finds the next match, as in the Find dialog.
    findButton->setDefault(true);
    layout->addLayout(buttons);
    // The dialog works on the document it was opened for, as long as that is open.
    QObject::connect(findButton, &QPushButton::clicked, content, [this, document, find] {
        if (document) this->find(*document, utf8(find));
    });
    QObject::connect(replaceButton, &QPushButton::clicked, content,
                     [this, document, find, replacement] {
                         if (document)
                             replaceNext(*document, status_, utf8(find), utf8(replacement));
                     });
    QObject::connect(
        replaceAllButton, &QPushButton::clicked, content, [this, document, find, replacement] {
            if (document) replaceAll(*document, status_, dialogs_, utf8(find), utf8(replacement));
        });
    dialogs_.custom("Find and Replace", content, std::nullopt, "Close", {});
}

}  // namespace quillet::app

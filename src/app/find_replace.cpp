/*
 * Runs Find, Replace Next and Replace All over a tab's bytes, and builds the dialogs that drive
 * them. Each tab keeps findFrom, the byte where the next search starts. findNext moves it past the
 * match and replaceNext past the inserted text, while Replace All resets it to zero. Edits made
 * here set loading around the editor call, and markReplaced then does what the change handler does
 * for typed edits: it marks the tab dirty, takes a recovery step and refreshes the tabs and the
 * title. Dialog callbacks capture a shared tab handle and not the active index, so they act on the
 * tab the dialog was opened for.
 */
#include "app/find_replace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "app/editor_state.h"
#include "app/files.h"
#include "app/tab_strip.h"
#include "app/text_bytes.h"
#include "textops/textops.h"

namespace quillet::app {

namespace {

std::string utf8(const QLineEdit* entry) {
    return utf8Bytes(entry->text());
}

// After the program itself changed the text (the change handler does not run for that).
void markReplaced(editorState& state, documentTab& tab) {
    tab.dirty = true;
    recoverySnapshotStep(tab);
    refreshTabs(state);
    refreshTitle(state);
}

// Swaps the built text into the editor with loading set; on failure the tab is left unmarked and
// the error is shown.
bool installBuiltText(editorState& state, documentTab& tab, DocumentBuilder& built, int64_t caret) {
    tab.loading = true;
    const Status installed = tab.editor->adopt(built, caret);
    tab.loading = false;
    if (!installed) {
        state.dialogs->error(installed.error());
        return false;
    }
    markReplaced(state, tab);
    return true;
}

}  // namespace

void findNext(editorState& state, documentTab& tab, std::string_view needle) {
    const std::string_view text = tab.editor->bytes();
    const int64_t found = textops::FindNext(text, needle, tab.findFrom);
    if (found < 0) {
        setStatus(state, "Not found: " + std::string(needle));
        return;
    }
    const textops::RowColumn position = textops::RowColumnAtByte(text, found);
    tab.editor->setCaretQuietly(found);
    // The next search starts just after this match: a 3-byte needle found at byte 10 sets findFrom
    // to 13, so overlapping matches are skipped.
    tab.findFrom = found + static_cast<int64_t>(needle.size());
    // Row and column are zero-based, so they are shown from 1.
    setStatus(state,
              QString("Found at line %1, column %2")
                  .arg(QString::number(position.row + 1), QString::number(position.column + 1)));
}

void replaceNext(editorState& state, documentTab& tab, std::string_view needle,
                 std::string_view replacement) {
    const int64_t found = textops::FindNext(tab.editor->bytes(), needle, tab.findFrom);
    if (found < 0) {
        setStatus(state, QString("Nothing to replace"));
        return;
    }
    // In place, as one step of undo: the rest of the document is not touched.
    tab.loading = true;
    tab.editor->replaceRange(found, needle.size(), replacement);
    tab.loading = false;
    markReplaced(state, tab);
    // Past the replacement, so replacing "a" with "aa" never finds the inserted text again: for a
    // match at 5, findFrom becomes 7.
    tab.findFrom = found + static_cast<int64_t>(replacement.size());
    setStatus(state, QString("Replaced one occurrence"));
}

void replaceAll(editorState& state, documentTab& tab, std::string_view needle,
                std::string_view replacement) {
    const std::string_view text = tab.editor->bytes();
    const int64_t count = textops::CountOccurrences(text, needle);
    if (count == 0) {
        setStatus(state, QString("Nothing to replace"));
        return;
    }
    // Sized before anything is allocated: a result no file read could give is refused.
    const auto matches = static_cast<size_t>(count);
    // The bytes outside any match: 100 bytes with 4 matches of a 5-byte needle leave 80.
    const size_t kept = text.size() - matches * needle.size();
    // The division form keeps matches * replacement.size() from overflowing while checking that
    // kept + matches * replacement.size() stays within kReadLimit.
    const bool tooLarge = kept > kReadLimit || (!replacement.empty() &&
                                                matches > (kReadLimit - kept) / replacement.size());
    if (tooLarge) {
        state.dialogs->error(Error{"the result of Replace All would be larger than the limit of " +
                                   std::to_string(kReadLimit) + " bytes"});
        return;
    }
    // The caret stays on the same text: it moves by what changed before it.
    const int64_t caret = tab.editor->caretPosition();
    const int64_t before =
        textops::CountOccurrences(text.substr(0, static_cast<size_t>(caret)), needle);
    const int64_t movedCaret = caret + before * (static_cast<int64_t>(replacement.size()) -
                                                 static_cast<int64_t>(needle.size()));
    // The new text goes straight into a new document, so it is never held a third time.
    DocumentBuilder built(*tab.editor, kept + matches * replacement.size());
    Status appended;
    textops::ReplaceAllInto(text, needle, replacement, [&](std::string_view piece) {
        // After the first failed append, later pieces are ignored, so the first error is the one
        // shown.
        if (appended) appended = built.append(piece);
    });
    if (!appended) {
        state.dialogs->error(appended.error());
        return;
    }
    if (!installBuiltText(state, tab, built, movedCaret)) return;
    // The old offsets no longer fit the new text, so the search restarts from the top.
    tab.findFrom = 0;
    setStatus(state, QString("Replaced %1 occurrence(s)").arg(count));
}

void showFind(editorState& state) {
    if (activeDoc(state) == nullptr) return;
    const TabHandle tab = state.docs[static_cast<size_t>(state.active)];
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* entry = new QLineEdit;
    entry->setPlaceholderText("Text to find");
    entry->setAccessibleName("Text to find");  // the field has no label of its own
    layout->addWidget(entry);
    layout->addWidget(new QLabel("Find wraps to the start of the current tab."));
    state.dialogs->custom("Find", content, QString("Find Next"), "Close",
                          [&state, tab, entry](bool findAgain) {
                              if (findAgain) findNext(state, *tab, utf8(entry));
                          });
}

void showReplace(editorState& state) {
    if (activeDoc(state) == nullptr) return;
    const TabHandle tab = state.docs[static_cast<size_t>(state.active)];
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
    // Auto-default is off for all three, so that only the Find Next default set below answers
    // Enter.
    for (QPushButton* button : {findButton, replaceButton, replaceAllButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Enter in either field finds the next match, as in the Find dialog.
    findButton->setDefault(true);
    layout->addLayout(buttons);
    // Connected with content as the context object, so the connections end when the dialog's
    // content is destroyed.
    QObject::connect(findButton, &QPushButton::clicked, content,
                     [&state, tab, find] { findNext(state, *tab, utf8(find)); });
    QObject::connect(replaceButton, &QPushButton::clicked, content,
                     [&state, tab, find, replacement] {
                         replaceNext(state, *tab, utf8(find), utf8(replacement));
                     });
    QObject::connect(replaceAllButton, &QPushButton::clicked, content,
                     [&state, tab, find, replacement] {
                         replaceAll(state, *tab, utf8(find), utf8(replacement));
                     });
    // No accept button and an empty callback: the three buttons act on their own.
    state.dialogs->custom("Find and Replace", content, std::nullopt, "Close", {});
}

}  // namespace quillet::app

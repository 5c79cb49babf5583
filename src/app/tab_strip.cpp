/*
 * Keeps the tab strip, the shown editor, the window title and the status line in step with
 * editorState's list of tabs and its active index. Each tab is a group of a name button and a
 * close button in the strip's horizontal layout, which ends in a stretch. selectTab puts the
 * active tab's editor alone in the host and then refreshes the strip, title and status; removeTab
 * re-selects after every removal, and the list is never left empty. Dirty tabs are closed only
 * after the user confirms.
 */
#include "app/tab_strip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "app/editor_state.h"
#include "app/text_bytes.h"

namespace quillet::app {

namespace {

// Object names by which refreshTabs finds each group's buttons again.
constexpr char kNameButton[] = "tabName";
constexpr char kCloseButton[] = "tabClose";

// Dirty and active marks combine: an active, dirty "notes.txt" reads "[notes.txt *]".
QString tabLabel(const editorState& state, size_t index) {
    const documentTab& tab = *state.docs[index];
    QString label = asMenuText(QString::fromUtf8(tab.displayName()));
    if (tab.dirty) label += " *";
    if (static_cast<int64_t>(index) == state.active) label = "[" + label + "]";
    return label;
}

// What a screen reader says for the tab's two buttons: the file's name, not the label
// with its marks, and whether it has unsaved changes.
void nameButtons(const documentTab& tab, QPushButton* name, QToolButton* close) {
    const QString shown = QString::fromUtf8(tab.displayName());
    if (name->accessibleName() != shown) {
        name->setAccessibleName(shown);
        close->setAccessibleName("Close " + shown);
    }
    const QString state = tab.dirty ? QString("Unsaved changes") : QString();
    if (name->accessibleDescription() != state) name->setAccessibleDescription(state);
}

QWidget* makeGroup(editorState& state, size_t index) {
    auto* group = new QWidget;
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* name = new QPushButton(tabLabel(state, index));
    name->setObjectName(kNameButton);
    name->setFlat(true);
    auto* close = new QToolButton;
    close->setObjectName(kCloseButton);
    close->setText(QString::fromUtf8("\u00D7"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::StrongFocus);  // reachable with Tab, like the name button
    nameButtons(*state.docs[index], name, close);
    const auto position = static_cast<int64_t>(index);
    // The index is fixed when the group is built; this stays right because any change in the
    // number of tabs makes refreshTabs rebuild every group.
    QObject::connect(name, &QPushButton::clicked, name,
                     [&state, position] { selectTab(state, position); });
    QObject::connect(close, &QToolButton::clicked, close,
                     [&state, position] { closeTab(state, position); });
    layout->addWidget(name);
    layout->addWidget(close);
    return group;
}

QHBoxLayout* stripLayout(editorState& state) {
    // Assumes the tab bar's layout is a QHBoxLayout whose last item is the stretch.
    return static_cast<QHBoxLayout*>(state.tabBar->layout());
}

}  // namespace

void newDocument(editorState& state) {
    state.docs.push_back(makeEmptyDocument(state));
    selectTab(state, static_cast<int64_t>(state.docs.size()) - 1);
}

void selectTab(editorState& state, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(state.docs.size())) return;
    state.active = index;
    documentTab& tab = *state.docs[static_cast<size_t>(index)];
    // The host is emptied so that it holds only the active editor; removeWidget detaches a widget
    // without deleting it.
    while (state.host->count() > 0)
        state.host->removeWidget(state.host->widget(0));
    // The gutter is the editor's own margin, so the view is the editor.
    tab.editor->setLineNumbersVisible(state.cfg.ShowLineNumbers);
    state.host->addWidget(tab.editor);
    state.host->setCurrentWidget(tab.editor);
    tab.editor->setFocus();
    refreshTabs(state);
    refreshTitle(state);
    updateCursorStatus(state, &tab);
}

void refreshTabs(editorState& state) {
    QHBoxLayout* layout = stripLayout(state);
    // Three tabs give a layout count of 4, so groups is 3.
    const int groups = layout->count() - 1;  // the last item is the stretch
    // With an equal count, each group still stands for the tab at its position, so only the texts
    // need updating.
    if (groups == static_cast<int>(state.docs.size())) {
        // Same tabs in the same places: only labels can have changed.
        for (int i = 0; i < groups; ++i) {
            QWidget* group = layout->itemAt(i)->widget();
            auto* name = group->findChild<QPushButton*>(kNameButton);
            const QString label = tabLabel(state, static_cast<size_t>(i));
            if (name->text() != label) name->setText(label);
            nameButtons(*state.docs[static_cast<size_t>(i)], name,
                        group->findChild<QToolButton*>(kCloseButton));
        }
        return;
    }
    while (layout->count() > 1) {
        QLayoutItem* item = layout->takeAt(0);
        // deleteLater, not delete: a close button's click can lead here through closeTab and
        // removeTab while that button's signal is still running.
        item->widget()->deleteLater();
        delete item;
    }
    for (size_t i = 0; i < state.docs.size(); ++i) {
        // Inserting at position i keeps the stretch last.
        layout->insertWidget(static_cast<int>(i), makeGroup(state, i));
    }
}

void closeTab(editorState& state, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(state.docs.size())) return;
    // The handle copy keeps the tab alive for the rest of this call.
    const TabHandle tab = state.docs[static_cast<size_t>(index)];
    if (!tab->dirty) {
        removeTab(state, index);
        return;
    }
    // The answer acts on the tab asked about, wherever it stands by then.
    const std::weak_ptr<documentTab> asked = tab;
    state.dialogs->confirm("Unsaved changes", "Close this tab and discard its unsaved changes?",
                           [&state, asked](bool yes) {
                               // The lock fails when the tab is already gone; searching by handle
                               // finds where it stands now, so a tab asked about at index 3 is
                               // removed at 2 if tab 1 closed in between.
                               const TabHandle target = asked.lock();
                               if (!yes || !target) return;
                               const auto found =
                                   std::find(state.docs.begin(), state.docs.end(), target);
                               if (found != state.docs.end())
                                   removeTab(state, found - state.docs.begin());
                           });
}

void removeTab(editorState& state, int64_t index) {
    const TabHandle tab = state.docs[static_cast<size_t>(index)];
    // Recovery is cleared while the tab is still in the list and valid.
    clearRecovery(state, *tab);
    state.host->removeWidget(tab->editor);
    state.docs.erase(state.docs.begin() + index);
    // The strip is never left empty: active becomes -1, and newDocument adds an untitled tab at
    // index 0 and selects it.
    if (state.docs.empty()) {
        state.active = -1;
        newDocument(state);
        return;
    }
    const auto count = static_cast<int64_t>(state.docs.size());
    // With 3 tabs and active 2, removing 2 gives count 2 and active 1; removing 0 moves active
    // from 2 to 1, so the same tab stays selected; removing a tab after the active one leaves it
    // unchanged.
    if (state.active >= count) {
        state.active = count - 1;
    } else if (index < state.active) {
        --state.active;
    }
    selectTab(state, state.active);
}

void refreshTitle(editorState& state) {
    QString title = "Quillet";
    if (const documentTab* tab = activeDoc(state)) {
        QString name = asWindowTitleText(QString::fromUtf8(tab->displayName()));
        if (tab->dirty) name += " *";
        // A dirty "notes.txt" gives "notes.txt * — Quillet".
        title = name + QString::fromUtf8(" \u2014 ") + "Quillet";
    }
    // The title is set only when it differs.
    if (state.window->windowTitle() != title) state.window->setWindowTitle(title);
}

void updateCursorStatus(editorState& state, const documentTab* tab) {
    // Only the active tab writes the status line, so cursor moves in another tab change nothing.
    if (tab == nullptr || tab != activeDoc(state)) return;
    const QString name = tab->path.empty() ? QString("Untitled") : QString::fromUtf8(tab->path);
    // The editor counts from zero: row 0, column 4 shows "Ln 1, Col 5".
    setStatus(state, QString("%1   Ln %2, Col %3")
                         .arg(name, QString::number(tab->editor->caretRow() + 1),
                              QString::number(tab->editor->caretColumn() + 1)));
}

}  // namespace quillet::app

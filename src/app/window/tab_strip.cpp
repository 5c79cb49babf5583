#include "app/window/tab_strip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "app/commands/tabs.h"
#include "app/editor/text_bytes.h"

namespace quillet::app {

namespace {

constexpr char kNameButton[] = "tabName";
constexpr char kCloseButton[] = "tabClose";

QString tabLabel(const Document& document, bool active) {
    QString label = asMenuText(QString::fromUtf8(document.shownName()));
    if (document.isModified()) label += " *";
    return active ? "[" + label + "]" : label;
}

}  // namespace

TabStrip::TabStrip(Workspace& workspace, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), workspace_(workspace), dialogs_(dialogs) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addStretch();
    for (Document* document : workspace.documents())
        insert(document);
    showActive(workspace.active());
    connect(&workspace, &Workspace::added, this, &TabStrip::insert);
    connect(&workspace, &Workspace::removed, this, &TabStrip::take);
    connect(&workspace, &Workspace::activeChanged, this, &TabStrip::showActive);
}

void TabStrip::insert(Document* document) {
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* name = new QPushButton;
    name->setObjectName(kNameButton);
    name->setFlat(true);
    auto* close = new QToolButton;
    close->setObjectName(kCloseButton);
    close->setText(QString::fromUtf8("\u00D7"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::StrongFocus);  // reachable with Tab, like the name button
    row->addWidget(name);
    row->addWidget(close);
    // The buttons act on their document wherever it stands by then.
    const QPointer<Document> target = document;
    connect(name, &QPushButton::clicked, this, [this, target] {
        if (target) workspace_.activate(workspace_.indexOf(target));
    });
    connect(close, &QToolButton::clicked, this, [this, target] {
        if (target && workspace_.indexOf(target) >= 0) closeDocument(workspace_, dialogs_, *target);
    });
    tabs_[document] = {group, name, close};
    holdLayout();
    static_cast<QHBoxLayout*>(layout())->insertWidget(
        static_cast<int>(workspace_.indexOf(document)), group);
    group->show();
    refresh(document);
    connect(document, &Document::modifiedChanged, this, [this, document] { refresh(document); });
    connect(document, &Document::pathChanged, this, [this, document] { refresh(document); });
}

QWidget* TabStrip::tabOf(const Document* document) const {
    const auto found = tabs_.find(document);
    return found == tabs_.end() ? nullptr : found->second.group;
}

void TabStrip::holdLayout() {
    // Qt lays out every visible ancestor of a widget being shown, so each tab shown would
    // lay out all the tabs before it, and a thousand files opened at once would take
    // seconds. The strip is laid out once the burst is over.
    if (!layout()->isEnabled()) return;
    layout()->setEnabled(false);
    QMetaObject::invokeMethod(
        this,
        [this] {
            layout()->setEnabled(true);
            layout()->activate();
        },
        Qt::QueuedConnection);
}

void TabStrip::take(Document* document) {
    const auto found = tabs_.find(document);
    if (found == tabs_.end()) return;
    document->disconnect(this);
    layout()->removeWidget(found->second.group);
    found->second.group->deleteLater();
    tabs_.erase(found);
}

void TabStrip::showActive(Document* document) {
    const QPointer<Document> previous = std::exchange(active_, document);
    if (previous != nullptr && previous != document) refresh(previous);
    if (document != nullptr) refresh(document);
}

void TabStrip::refresh(const Document* document) {
    const auto found = tabs_.find(document);
    if (found == tabs_.end()) return;
    const Tab& tab = found->second;
    const QString label = tabLabel(*document, document == active_);
    if (tab.name->text() != label) tab.name->setText(label);
    // What a screen reader says for the two buttons: the file's name, not the label with
    // its marks, and whether it has unsaved changes.
    const QString shown = QString::fromUtf8(document->shownName());
    if (tab.name->accessibleName() != shown) {
        tab.name->setAccessibleName(shown);
        tab.close->setAccessibleName("Close " + shown);
    }
    const QString state = document->isModified() ? QString("Unsaved changes") : QString();
    if (tab.name->accessibleDescription() != state) tab.name->setAccessibleDescription(state);
}

}  // namespace quillet::app

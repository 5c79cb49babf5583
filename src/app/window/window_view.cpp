#include "app/window/window_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/editor/text_bytes.h"
#include "app/window/app_icon.h"

namespace quillet::app {

namespace {

constexpr int kWindowWidth = 1050;
constexpr int kWindowHeight = 720;

}  // namespace

WindowView::WindowView(MainWindow& window, Workspace& workspace, const Settings& settings,
                       StatusMessage& status, const Notices& notices, Dialogs& dialogs)
    : QObject(&window),
      window_(window),
      workspace_(workspace),
      settings_(settings),
      status_(status) {
    buildWindow(workspace, dialogs);
    for (Document* document : workspace.documents())
        track(document);
    show(workspace.active());
    connect(&workspace, &Workspace::added, this, &WindowView::track);
    connect(&workspace, &Workspace::removed, this, &WindowView::untrack);
    connect(&workspace, &Workspace::activeChanged, this, &WindowView::show);
    connect(&settings, &Settings::wordWrapChanged, this, [this] {
        for (Document* document : workspace_.documents())
            document->editor().setWordWrap(settings_.values().WordWrap);
    });
    connect(&settings, &Settings::zoomChanged, this, [this] {
        for (Document* document : workspace_.documents())
            document->editor().setZoom(settings_.zoom());
    });
    connect(&settings, &Settings::lineNumbersChanged, this, [this] {
        for (Document* document : workspace_.documents())
            document->editor().setLineNumbersVisible(settings_.values().ShowLineNumbers);
    });
    connect(&status, &StatusMessage::changed, statusLine_, [this](const QString& text) {
        if (statusLine_->text() != text) statusLine_->setText(text);
    });
    showNotices(notices.text());
    connect(&notices, &Notices::changed, this, &WindowView::showNotices);
}

void WindowView::showNotices(const QString& text) {
    noticeLine_->setText(text);
    // A long notice is elided in the line; all of it is one pointer away.
    noticeLine_->setToolTip(text);
    noticeLine_->setVisible(!text.isEmpty());
}

void WindowView::buildWindow(Workspace& workspace, Dialogs& dialogs) {
    window_.setWindowTitle("Quillet");
    window_.setWindowIcon(appIcon());
    // The first size fits the screen the window opens on: at most 90 % of its free area
    // (a small screen, or a large scale factor), centred.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
    const QSize size = free.isEmpty() ? QSize(kWindowWidth, kWindowHeight)
                                      : QSize(std::min(kWindowWidth, free.width() * 9 / 10),
                                              std::min(kWindowHeight, free.height() * 9 / 10));
    window_.resize(size);
    if (!free.isEmpty()) window_.move(free.center() - QPoint(size.width(), size.height()) / 2);

    statusLine_ = new StatusLine("Ready");
    noticeLine_ = new StatusLine("");
    noticeLine_->setObjectName("notices");
    noticeLine_->setAccessibleDescription("Notices");
    tabStrip_ = new TabStrip(workspace, dialogs);
    host_ = new QWidget;
    auto* hostLayout = new QVBoxLayout(host_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* tabScroll = new QScrollArea;
    tabScroll_ = tabScroll;
    tabScroll->setWidget(tabStrip_);
    tabScroll->setWidgetResizable(true);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tabScroll->setFixedHeight(tabStrip_->sizeHint().height() + 36);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabScroll);
    layout->addWidget(host_, 1);
    layout->addWidget(noticeLine_);
    layout->addWidget(statusLine_);
    window_.setCentralWidget(central);
}

void WindowView::track(Document* document) {
    // Wrapping goes on once the text is in (laying out lines as they arrive costs far
    // more) and after the margin, whose width would make Scintilla wrap everything again.
    ByteEditor& editor = document->editor();
    editor.setLineNumbersVisible(settings_.values().ShowLineNumbers);
    editor.setWordWrap(settings_.values().WordWrap);
    editor.setZoom(settings_.zoom());
    connect(document, &Document::modifiedChanged, this, [this, document] {
        if (isActive(document)) refreshTitle();
    });
    connect(document, &Document::pathChanged, this, [this, document] {
        if (isActive(document)) refreshTitle();
    });
    connect(document, &Document::edited, this, [this, document] {
        if (isActive(document)) showCaret();
    });
    connect(document, &Document::cursorMoved, this, [this, document] {
        if (isActive(document)) showCaret();
    });
    // A document read again while the user was away: the caret line of the one in view.
    connect(document, &Document::reloaded, this, &WindowView::showCaret);
}

void WindowView::untrack(Document* document) {
    document->disconnect(this);
    if (shown_ == &document->editor()) {
        host_->layout()->removeWidget(shown_);
        shown_ = nullptr;
    }
}

void WindowView::show(Document* document) {
    // Editors that are not shown stay hidden children of the host, outside its layout.
    // Neither a stack nor reparenting: each walks every widget it holds or every widget of
    // the window at each switch, which would make each tab opened slow the next one.
    ByteEditor* next = document != nullptr ? &document->editor() : nullptr;
    if (next != nullptr) {
        if (next->parentWidget() != host_) next->setParent(host_);
        if (next != shown_) {
            host_->layout()->addWidget(next);
            // Its size now, not at the next layout pass: Scintilla would wrap a long line
            // for whatever size the editor had before and then again.
            next->setGeometry(host_->contentsRect());
        }
        next->show();
        // Before the editor it replaces is hidden, so Qt need not look for another.
        next->setFocus();
    }
    if (shown_ != nullptr && shown_ != next) {
        host_->layout()->removeWidget(shown_);
        shown_->hide();
    }
    shown_ = next;
    refreshTitle();
    showCaret();
    // Once the strip has laid out the tabs added meanwhile, and once for a burst of them.
    if (!std::exchange(scrollPending_, true))
        QMetaObject::invokeMethod(this, &WindowView::scrollToActiveTab, Qt::QueuedConnection);
}

void WindowView::scrollToActiveTab() {
    scrollPending_ = false;
    QWidget* tab = tabStrip_->tabOf(workspace_.active());
    if (tab == nullptr) return;
    tabStrip_->layout()->activate();
    tabScroll_->ensureWidgetVisible(tab, 0, 0);
}

void WindowView::refreshTitle() {
    QString title = "Quillet";
    if (const Document* document = workspace_.active()) {
        QString name = asWindowTitleText(QString::fromUtf8(document->shownName()));
        if (document->isModified()) name += " *";
        title = name + QString::fromUtf8(" \u2014 ") + "Quillet";
    }
    if (window_.windowTitle() != title) window_.setWindowTitle(title);
}

void WindowView::showCaret() {
    const Document* document = workspace_.active();
    if (document == nullptr) return;
    const ByteEditor& editor = document->editor();
    const QString name =
        document->path().empty() ? QString("Untitled") : QString::fromUtf8(document->path());
    status_.set(QString("%1   Ln %2, Col %3")
                    .arg(name, QString::number(editor.caretRow() + 1),
                         QString::number(editor.caretColumn() + 1)));
}

}  // namespace quillet::app

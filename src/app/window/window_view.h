#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "app/commands/dialogs.h"
#include "app/model/notices.h"
#include "app/model/settings.h"
#include "app/model/status_message.h"
#include "app/model/workspace.h"
#include "app/window/main_window.h"
#include "app/window/status_line.h"
#include "app/window/tab_strip.h"

namespace quillet::app {

// What the main window shows of the editor's state: the tab strip, the active document's
// editor, the title and the status line. It fills the window once and follows the
// workspace, the documents, the settings, the status message and the notices from then on.
class WindowView : public QObject {
    Q_OBJECT

  public:
    WindowView(MainWindow& window, Workspace& workspace, const Settings& settings,
               StatusMessage& status, const Notices& notices, Dialogs& dialogs);

    TabStrip& tabStrip() const { return *tabStrip_; }
    StatusLine& statusLine() const { return *statusLine_; }
    // Above the status line, shown only while there is a notice.
    StatusLine& noticeLine() const { return *noticeLine_; }

  private:
    void buildWindow(Workspace& workspace, Dialogs& dialogs);
    void track(Document* document);
    void untrack(Document* document);
    void show(Document* document);
    // "name — Quillet", with " *" after a modified name; "Quillet" without a document.
    void refreshTitle();
    // "path   Ln r, Col c" for the active document.
    void showCaret();
    void showNotices(const QString& text);
    // The active document's tab is always in the strip's view.
    void scrollToActiveTab();
    bool isActive(const Document* document) const { return workspace_.active() == document; }

    MainWindow& window_;
    Workspace& workspace_;
    const Settings& settings_;
    StatusMessage& status_;
    TabStrip* tabStrip_ = nullptr;
    QScrollArea* tabScroll_ = nullptr;
    bool scrollPending_ = false;
    QWidget* host_ = nullptr;  // holds the editor shown
    QPointer<ByteEditor> shown_;
    StatusLine* statusLine_ = nullptr;
    StatusLine* noticeLine_ = nullptr;
};

}  // namespace quillet::app

#include "app/close_guard.h"

#include <QMetaObject>
#include <algorithm>

#include "app/editor_state.h"

namespace quillet::app {

namespace {

// The guard runs inside the window's own close handling, where a nested close would be
// ignored; the close is posted instead.
void closeNow(editorState& state) {
    state.window->clearCloseInterceptor();
    QMetaObject::invokeMethod(state.window, &QWidget::close, Qt::QueuedConnection);
}

void onCloseRequest(editorState& state) {
    const auto unsaved = std::count_if(state.docs.begin(), state.docs.end(),
                                       [](const TabHandle& tab) { return tab->dirty; });
    if (unsaved == 0) {
        closeNow(state);
        return;
    }
    state.dialogs->confirm(
        "Unsaved tabs",
        QString("%1 tab(s) contain unsaved changes. Close Quillet and discard them?").arg(unsaved),
        [&state](bool yes) {
            if (!yes) return;
            for (const TabHandle& tab : state.docs)
                clearRecovery(state, *tab);
            closeNow(state);
        });
}

}  // namespace

void setCloseIntercept(editorState& state) {
    state.window->setCloseInterceptor([&state] { onCloseRequest(state); });
}

}  // namespace quillet::app

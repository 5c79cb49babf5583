#include "app/window/window_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <functional>
#include <initializer_list>

#include "app/commands/tabs.h"

namespace quillet::app {

namespace {

void bind(MainWindow& window, std::initializer_list<QKeyCombination> keys,
          const std::function<void()>& action) {
    for (const QKeyCombination key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        // A key held down moves on tab after tab, zooms step after step.
        shortcut->setAutoRepeat(true);
        QObject::connect(shortcut, &QShortcut::activated, &window, action);
    }
}

}  // namespace

void installWindowKeys(MainWindow& window, Workspace& workspace, Settings& settings,
                       Search& search) {
    const auto next = [&workspace] { activateNeighbour(workspace, 1); };
    const auto previous = [&workspace] { activateNeighbour(workspace, -1); };
    // With Shift, Tab arrives as Backtab on X11 and Wayland, as Tab elsewhere.
    bind(window, {Qt::ControlModifier | Qt::Key_Tab, Qt::ControlModifier | Qt::Key_PageDown}, next);
    bind(window,
         {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab,
          Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Tab,
          Qt::ControlModifier | Qt::Key_PageUp},
         previous);
    // "=" is "+" without Shift on most keyboards; the keypad's keys match these too.
    bind(window,
         {Qt::ControlModifier | Qt::Key_Equal, Qt::ControlModifier | Qt::Key_Plus,
          Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Plus},
         [&settings] { settings.zoomBy(1); });
    bind(window, {Qt::ControlModifier | Qt::Key_Minus}, [&settings] { settings.zoomBy(-1); });
    bind(window, {Qt::ControlModifier | Qt::Key_0}, [&settings] { settings.setZoom(0); });
    bind(window, {QKeyCombination(Qt::Key_F3)}, [&search] { search.findAgain(); });
}

}  // namespace quillet::app

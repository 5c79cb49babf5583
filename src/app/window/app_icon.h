#pragma once

#include <QIcon>

namespace quillet::app {

// Quillet's icon in every size it ships, for the window and the About box (the launcher
// installs the same pictures).
QIcon appIcon();

}  // namespace quillet::app

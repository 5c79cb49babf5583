/*
 * Builds one icon from the bundled resource pictures :/icons/quillet-N.png, adding each size from
 * 16 to 256 pixels so Qt can pick the closest one for each use.
 */
#include "app/window/app_icon.h"

namespace quillet::app {

QIcon appIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/quillet-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace quillet::app

#pragma once

#include <QMimeData>
#include <string>
#include <vector>

namespace quillet::app {

// The local files a drag carries (a file manager's selection), as paths in the order
// given; other addresses (https, trash:) are left out.
std::vector<std::string> droppedFiles(const QMimeData* mime);

}  // namespace quillet::app

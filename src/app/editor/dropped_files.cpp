/*
 * Turns a drop's URLs into local file paths, skipping non-local URLs and any path that
 * localPathBytes returns empty.
 */
#include "app/editor/dropped_files.h"

#include <QUrl>

#include "app/editor/text_bytes.h"

namespace quillet::app {

std::vector<std::string> droppedFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (mime == nullptr || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        std::string path = localPathBytes(url.toLocalFile());
        if (!path.empty()) files.push_back(std::move(path));
    }
    return files;
}

}  // namespace quillet::app

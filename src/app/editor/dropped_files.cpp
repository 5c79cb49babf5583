#include "app/editor/dropped_files.h"

#include <QFile>
#include <QUrl>

namespace quillet::app {

std::vector<std::string> droppedFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (mime == nullptr || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        // The path's bytes as the file system has them, whatever their encoding.
        const QByteArray path = QFile::encodeName(url.toLocalFile());
        if (!path.isEmpty()) files.emplace_back(path.constData(), static_cast<size_t>(path.size()));
    }
    return files;
}

}  // namespace quillet::app

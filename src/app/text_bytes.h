#pragma once

#include <QString>
#include <string>
#include <string_view>

// Crossing between Qt's UTF-16 texts (entries, labels) and the editor's byte strings.
// Only texts the user types or reads go this way, never a document's bytes.
namespace quillet::app {

inline std::string utf8Bytes(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

inline QString fromUtf8Bytes(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace quillet::app

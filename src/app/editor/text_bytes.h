#pragma once

#include <QDir>
#include <QFile>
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

// A path Qt hands over (a dialog's choice, a drop) as the editor's path bytes: on POSIX
// the bytes the file system has, whatever their encoding; on Windows UTF-8 with '\\', where
// Qt writes '/' and QFile::encodeName would give the ANSI code page.
inline std::string localPathBytes(const QString& path) {
#ifdef _WIN32
    return utf8Bytes(QDir::toNativeSeparators(path));
#else
    const QByteArray bytes = QFile::encodeName(path);
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
#endif
}

// A file name as the label of a button or menu item: "&" would make the next letter an
// access key and vanish.
inline QString asMenuText(const QString& name) {
    return QString(name).replace('&', "&&");
}

// A file name inside a window title, where "[*]" would stand for the modified mark.
inline QString asWindowTitleText(const QString& name) {
    return QString(name).replace("[*]", "[*][*]");
}

}  // namespace quillet::app

/*
 * Turns an error's UTF-8 message into dialog text, upper-casing its first character.
 */
#include "app/commands/dialogs.h"

namespace quillet::app {

QString errorDialogText(const Error& error) {
    QString text = QString::fromUtf8(error.message);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace quillet::app

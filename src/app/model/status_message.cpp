/*
 * Holds the status line's text and signals only when a new text differs from the current one.
 */
#include "app/model/status_message.h"

#include "app/editor/text_bytes.h"

namespace quillet::app {

void StatusMessage::set(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    emit changed(text_);
}

void StatusMessage::set(std::string_view text) {
    set(fromUtf8Bytes(text));
}

}  // namespace quillet::app

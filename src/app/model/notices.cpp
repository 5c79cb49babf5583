/*
 * Keeps at most one notice per concern, in a map ordered by Concern, and emits the joined text
 * only when that set actually changes.
 */
#include "app/model/notices.h"

namespace quillet::app {

void Notices::show(Concern concern, const QString& text) {
    if (text.isEmpty()) {
        clear(concern);
        return;
    }
    auto [it, added] = shown_.try_emplace(concern, text);
    if (!added) {
        // The same text again changes nothing, so no signal.
        if (it->second == text) return;
        it->second = text;
    }
    emit changed(this->text());
}

void Notices::clear(Concern concern) {
    if (shown_.erase(concern) > 0) emit changed(text());
}

QString Notices::text() const {
    QString joined;
    for (const auto& [concern, notice] : shown_) {
        if (!joined.isEmpty()) joined += "; ";
        joined += notice;
    }
    return joined;
}

}  // namespace quillet::app

/*
 * Holds the live config. Every setter copies the values, changes one field and passes the copy to
 * update, which swaps it in, saves, then emits one signal for each field that changed. save writes
 * the whole config unless a Batch is open; in that case the outermost Batch's destructor writes
 * once. A file that failed to load is moved aside on the first save, before the new values
 * overwrite it.
 */
#include "app/model/settings.h"

#include <algorithm>
#include <cerrno>

#include "app/editor/text_bytes.h"

namespace quillet::app {

Settings::Settings(std::string path, config::Loaded loaded, QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      values_(std::move(loaded.config)),
      unreadable_(std::move(loaded.error)) {}

void Settings::update(config::Config next) {
    const config::Config before = std::exchange(values_, std::move(next));
    save();
    if (values_.Theme != before.Theme) emit themeChanged();
    if (values_.WordWrap != before.WordWrap) emit wordWrapChanged();
    if (values_.ShowLineNumbers != before.ShowLineNumbers) emit lineNumbersChanged();
    // A change of RecentLimit alone also announces recentFilesChanged.
    if (values_.RecentFiles != before.RecentFiles || values_.RecentLimit != before.RecentLimit)
        emit recentFilesChanged();
    if (values_.UpdateURL != before.UpdateURL) emit updateUrlChanged();
    // An absent zoom counts as 0, so storing 0 where none was stored emits nothing.
    if (values_.Zoom.value_or(0) != before.Zoom.value_or(0)) emit zoomChanged();
}

void Settings::setTheme(std::string_view name) {
    config::Config next = values_;
    next.Theme = std::string(name);
    update(std::move(next));
}

void Settings::setWordWrap(bool on) {
    config::Config next = values_;
    next.WordWrap = on;
    update(std::move(next));
}

void Settings::setLineNumbers(bool shown) {
    config::Config next = values_;
    next.ShowLineNumbers = shown;
    update(std::move(next));
}

void Settings::setZoom(int64_t level) {
    level = std::clamp(level, config::kMinZoom, config::kMaxZoom);
    // The check comes after clamping: with the zoom at kMaxZoom, zoomBy(1) clamps back to it and
    // writes nothing.
    if (level == zoom()) return;
    config::Config next = values_;
    next.Zoom = level;
    update(std::move(next));
}

void Settings::addRecent(std::string_view path) {
    config::Config next = values_;
    next.AddRecent(path);
    update(std::move(next));
}

Settings::Batch::~Batch() {
    // Only the batch that brings the count to zero writes, and only if something changed
    // meanwhile; exchange also resets the flag.
    if (--settings_.batches_ == 0 && std::exchange(settings_.unsaved_, false)) settings_.save();
}

void Settings::save() {
    if (batches_ > 0) {
        unsaved_ = true;
        return;
    }
    if (path_.empty()) return;
    if (unreadable_) {
        const Result<std::string> kept = config::SetAside(path_);
        if (!kept && kept.error().osCode != ENOENT) {  // a file gone meanwhile needs no keeping
            emit saveFailed(fromUtf8Bytes("Could not save settings: " + kept.error().message));
            return;
        }
        if (kept) {
            emit keptAside(fromUtf8Bytes("The settings file could not be read (" +
                                         unreadable_->message + "); it was kept as " + *kept));
        }
        // This is reached only once setting aside worked or the file was already gone, so a failed
        // attempt is tried again at the next save.
        unreadable_.reset();
    }
    if (const Status saved = config::Save(path_, values_); !saved) {
        emit saveFailed(fromUtf8Bytes("Could not save settings: " + saved.error().message));
        return;
    }
    emit saveSucceeded();
}

}  // namespace quillet::app

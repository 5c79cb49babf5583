#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "config/config.h"

namespace quillet::app {

// The user's settings: the one live copy, written back whole after every change, and
// one signal for each setting that changed.
class Settings : public QObject {
    Q_OBJECT

  public:
    // `loaded` holds the defaults when its error is set; a file that could not be read is
    // set aside before it is first overwritten. An empty path keeps nothing on disk.
    Settings(std::string path, config::Loaded loaded, QObject* parent = nullptr);

    const config::Config& values() const { return values_; }
    const std::string& path() const { return path_; }

    // Takes `next` as the settings, writes them and announces each one that changed.
    void update(config::Config next);

    void setTheme(std::string_view name);
    void setWordWrap(bool on);
    void setLineNumbers(bool shown);
    // The text's zoom, in points either way, for every tab alike; kept within Scintilla's
    // range. The settings file gets its key only once the zoom is other than it was.
    void setZoom(int64_t level);
    // `steps` points larger (smaller when negative) than now.
    void zoomBy(int64_t steps) { setZoom(zoom() + steps); }
    int64_t zoom() const { return values_.Zoom.value_or(0); }
    // Puts the path at the head of the recent files.
    void addRecent(std::string_view path);

    // Changes made while a batch lives are written once, when the outermost one ends:
    // opening a thousand files writes the settings file once, not a thousand times.
    class Batch {
      public:
        explicit Batch(Settings& settings) : settings_(settings) { ++settings_.batches_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Settings& settings_;
    };

  signals:
    void themeChanged();
    void wordWrapChanged();
    void lineNumbersChanged();
    void recentFilesChanged();
    void updateUrlChanged();
    void zoomChanged();
    // An unreadable settings file was kept under another name before the first save.
    void keptAside(const QString& message);
    // Each write of the settings file ends in one of these two.
    void saveFailed(const QString& message);
    void saveSucceeded();

  private:
    void save();

    std::string path_;
    config::Config values_;
    // Why the settings file failed to load, until it has been set aside: it must not be
    // overwritten with the defaults the editor fell back to.
    std::optional<Error> unreadable_;
    int batches_ = 0;
    bool unsaved_ = false;  // changed during a batch
};

}  // namespace quillet::app

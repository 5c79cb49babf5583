/*
 * Runs the signed-update check and download on background tasks, each posting its result back
 * through ui_. check fetches and verifies the manifest, records when it was published for the next
 * replay test, and hands a newer version to offerDownload. offerDownload asks where to save the
 * package, then startDownload runs the transfer. download_ holds the stop source of the running
 * download. It is set and cleared on the UI thread, and each posted callback compares it with its
 * own copy, so only the download that set it reports progress or clears it.
 */
#include "app/commands/updates.h"

#include <chrono>

#include "app/editor/text_bytes.h"
#include "base/paths.h"
#include "base/utf8.h"
#include "build_settings.h"
#include "update/fetch.h"
#include "update/version.h"

namespace quillet::app {

namespace {

constexpr auto kCheckDeadline = std::chrono::seconds(20);
constexpr auto kDownloadDeadline = std::chrono::seconds(300);
// The status line follows a download at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

// The size is shown in MiB with one decimal. A total of zero means the size is unknown and is left
// out, e.g. 3145728 received of 0 gives "3.0 MiB".
QString downloadStatus(uint64_t received, uint64_t total) {
    const auto mib = [](uint64_t bytes) {
        return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
    };
    QString text =
        QString::fromUtf8("Downloading and verifying signed update\u2026 ") + mib(received);
    if (total > 0) text += " of " + mib(total);
    return text + " MiB";
}

}  // namespace

void Updates::startDownload(const update::Artifact& artifact, const std::string& path) {
    status_.set(QString::fromUtf8("Downloading and verifying signed update\u2026"));
    // A new stop source for each download is what lets late messages from an earlier download be
    // told apart from the current one.
    auto cancel = std::make_shared<std::stop_source>();
    download_ = cancel;
    tasks_.start([this, artifact, path, cancel](std::stop_token closing) {
        // The transfer stops when the editor closes or the user cancels.
        std::stop_source stop;
        // Both callbacks feed one stop source whose token DownloadVerified watches. They are
        // unregistered when this task's lambda returns.
        const std::stop_callback onClosing(closing, [&stop] { stop.request_stop(); });
        const std::stop_callback onCancel(cancel->get_token(), [&stop] { stop.request_stop(); });
        // Starts at the clock's epoch, so the first progress report is always shown.
        auto shown = std::chrono::steady_clock::time_point();
        const auto progress = [&](uint64_t received, uint64_t announced) {
            const auto now = std::chrono::steady_clock::now();
            if (now - shown < kProgressInterval) return;
            shown = now;
            // The size declared in the signed manifest is preferred to the size the transfer
            // announces.
            const uint64_t total = artifact.Size.value_or(announced);
            ui_.post([this, cancel, received, total] {
                if (download_ == cancel) status_.set(downloadStatus(received, total));
            });
        };
        const Status result = update::DownloadVerified(
            std::chrono::steady_clock::now() + kDownloadDeadline, artifact, path,
            {.testOnlyCaFile = {}, .stop = stop.get_token(), .progress = progress});
        // When the editor is closing, no result is posted to the UI.
        if (closing.stop_requested()) return;
        ui_.post([this, result, cancel] {
            // Cleared only when it still names this download.
            if (download_ == cancel) download_.reset();
            // A cancelled download reports the cancellation, even if the transfer also returned an
            // error.
            if (cancel->stop_requested()) {
                status_.set(QString("Update download cancelled"));
                return;
            }
            if (!result) {
                status_.set(QString("Update download failed"));
                dialogs_.error(result.error());
                return;
            }
            status_.set(QString("Verified update downloaded"));
            dialogs_.information(
                "Verified update downloaded",
                "The package signature chain and SHA-256 check passed. Close Quillet, "
                "then install/run the downloaded update package.");
        });
    });
}

// An empty or unparseable embedded key gives no keys, which check reports as a build without an
// update key.
std::vector<std::string> parseUpdateKeys() {
    const std::string_view text = trimWhiteSpace(build::kUpdatePublicKey);
    if (text.empty()) return {};
    Result<std::vector<std::string>> keys = update::ParsePublicKeys(text);
    return keys ? std::move(*keys) : std::vector<std::string>();
}

void Updates::check() {
    // The callback holds its own shared copy of the stop source, so the answer reaches that
    // download whatever download_ holds by then. Once the transfer has finished, the request has
    // no effect.
    if (download_) {
        dialogs_.confirm("Signed updates", "An update is being downloaded. Stop the download?",
                         SafeAnswer::No, [download = download_](bool yes) {
                             if (yes) download->request_stop();
                         });
        return;
    }
    if (keys_.empty()) {
        dialogs_.information(
            "Signed updates",
            "This build does not contain an update verification public key yet. Generate the "
            "update key on your release VPS and embed the public key in production builds.");
        return;
    }
    const std::string address(trimWhiteSpace(settings_.values().UpdateURL));
    if (address.empty()) {
        dialogs_.information("Signed updates", "No update manifest URL is configured.");
        return;
    }
    status_.set(QString::fromUtf8("Checking signed update manifest\u2026"));
    // The newest manifest accepted so far, kept beside the settings: an older one is a
    // replay.
    const std::string freshnessPath = joinPath({dirName(settings_.path()), "update-freshness"});
    tasks_.start([this, address, freshnessPath](std::stop_token stop) {
        const auto now = std::chrono::system_clock::now();
        // The newest publish time accepted before is passed in, so Fetch can refuse a manifest
        // older than one already seen.
        const Result<update::Fetched> fetched = update::Fetch(
            std::chrono::steady_clock::now() + kCheckDeadline, address, keys_,
            {.now = now, .newestPublishedAt = update::ReadNewestPublished(freshnessPath)},
            {.testOnlyCaFile = {}, .stop = stop, .progress = {}});
        // Failing to keep the time only weakens the next check's replay test; the manifest
        // itself was verified.
        if (fetched)
            (void)update::RecordPublished(freshnessPath, fetched->manifest.PublishedAt, now);
        // The check is stopped when the editor closes; its result is dropped.
        if (stop.stop_requested()) return;
        ui_.post([this, fetched] {
            if (!fetched) {
                status_.set(QString("Update check failed"));
                dialogs_.error(fetched.error());
                return;
            }
            // A manifest version that is equal to or older than this build's reports up to date.
            if (update::IsNewer(fetched->manifest.Version, build::kVersion)) {
                offerDownload(fetched->manifest, fetched->artifact);
                return;
            }
            status_.set(QString("Quillet is up to date"));
            dialogs_.information("Signed updates",
                                 "Quillet " + fromUtf8Bytes(build::kVersion) +
                                     " is up to date. The update manifest signature was verified.");
        });
    });
}

void Updates::offerDownload(const update::Manifest& manifest, const update::Artifact& artifact) {
    const QString message = QString(
                                "Quillet %1 is available.\n\nThe update manifest has a valid "
                                "Ed25519 signature. The downloaded "
                                "package will also be checked against the SHA-256 hash contained "
                                "in that signed manifest.")
                                .arg(QString::fromUtf8(manifest.Version)) +
                            "\n\nDownload the verified package?";
    // Yes only asks where to save the package.
    dialogs_.confirm("Signed update available", message, SafeAnswer::Yes,
                     [this, artifact](bool yes) {
                         if (!yes) return;
                         dialogs_.saveFile(QString::fromUtf8(update::SuggestedFilename(artifact)),
                                           [this, artifact](const FileChoice& choice) {
                                               // A dialog that failed shows its error. A dialog
                                               // left without a choice does nothing.
                                               if (choice.error) {
                                                   dialogs_.error(*choice.error);
                                                   return;
                                               }
                                               // The download starts only when a path was chosen.
                                               if (choice.chosen())
                                                   startDownload(artifact, cleanPath(choice.path));
                                           });
                     });
}

}  // namespace quillet::app

/*
 * Runs the signed-update check and download on background tasks and brings each result back to the
 * UI thread through the UI queue. checkForUpdates needs a 32-byte key and a non-empty manifest
 * URL, then fetches with a 20-second deadline; a newer version leads to offerVerifiedDownload,
 * which asks the user, lets them choose a file and calls startDownload with a 300-second deadline.
 * A task that was asked to stop posts nothing back.
 */
#include "app/updates.h"

#include <chrono>

#include "app/editor_state.h"
#include "app/text_bytes.h"
#include "base/paths.h"
#include "base/utf8.h"
#include "build_settings.h"
#include "update/fetch.h"
#include "update/version.h"

namespace quillet::app {

namespace {

// Each deadline is counted from the steady clock at the moment its task starts.
constexpr auto kCheckDeadline = std::chrono::seconds(20);
constexpr auto kDownloadDeadline = std::chrono::seconds(300);

void startDownload(editorState& state, const update::Artifact& artifact, const std::string& path) {
    setStatus(state, QString::fromUtf8("Downloading and verifying signed update\u2026"));
    UiThreadQueue* ui = state.uiQueue;
    // artifact and path are captured by copy because the task outlives this call; state is
    // captured by reference, so it must outlive the task.
    startBackgroundTask(state, [&state, ui, artifact, path](std::stop_token stop) {
        const Status result =
            update::DownloadVerified(std::chrono::steady_clock::now() + kDownloadDeadline, artifact,
                                     path, {.testOnlyCaFile = {}, .stop = stop});
        // A task that was asked to stop reports nothing, so no dialog appears for a run that asked
        // for the stop.
        if (stop.stop_requested()) return;
        // The result is copied into the posted call, which runs on the UI thread.
        ui->post([&state, result] {
            if (!result) {
                setStatus(state, QString("Update download failed"));
                state.dialogs->error(result.error());
                return;
            }
            setStatus(state, QString("Verified update downloaded"));
            state.dialogs->information(
                "Verified update downloaded",
                "The package signature chain and SHA-256 check passed. Close Quillet, "
                "then install/run the downloaded update package.");
        });
    });
}

}  // namespace

std::string parseOptionalUpdateKey() {
    // Surrounding white space is ignored, so a key setting made only of spaces means no key.
    const std::string_view text = trimWhiteSpace(build::kUpdatePublicKey);
    if (text.empty()) return {};
    const Result<std::string> key = update::ParsePublic(text);
    // A key that fails to parse also gives an empty string, which checkForUpdates treats the same
    // as no key.
    return key ? *key : std::string();
}

void checkForUpdates(editorState& state) {
    // Any length other than 32 bytes, including the empty result of parseOptionalUpdateKey, counts
    // as no key.
    if (state.updatePub.size() != 32) {
        state.dialogs->information(
            "Signed updates",
            "This build does not contain an update verification public key yet. Generate the "
            "update key on your release VPS and embed the public key in production builds.");
        return;
    }
    const std::string address(trimWhiteSpace(state.cfg.UpdateURL));
    if (address.empty()) {
        state.dialogs->information("Signed updates", "No update manifest URL is configured.");
        return;
    }
    setStatus(state, QString::fromUtf8("Checking signed update manifest\u2026"));
    // The key and the address are copied for the task, away from state, which the UI thread can
    // change meanwhile.
    const std::string key = state.updatePub;
    UiThreadQueue* ui = state.uiQueue;
    startBackgroundTask(state, [&state, ui, address, key](std::stop_token stop) {
        const Result<update::Fetched> fetched =
            update::Fetch(std::chrono::steady_clock::now() + kCheckDeadline, address, key,
                          {.testOnlyCaFile = {}, .stop = stop});
        if (stop.stop_requested()) return;
        ui->post([&state, fetched] {
            if (!fetched) {
                setStatus(state, QString("Update check failed"));
                state.dialogs->error(fetched.error());
                return;
            }
            // Only a strictly newer manifest version is offered; an equal or older one reports the
            // editor as up to date.
            if (update::IsNewer(fetched->manifest.Version, build::kVersion)) {
                offerVerifiedDownload(state, fetched->manifest, fetched->artifact);
                return;
            }
            setStatus(state, QString("Quillet is up to date"));
            state.dialogs->information(
                "Signed updates",
                "Quillet " + fromUtf8Bytes(build::kVersion) +
                    " is up to date. The update manifest signature was verified.");
        });
    });
}

void offerVerifiedDownload(editorState& state, const update::Manifest& manifest,
                           const update::Artifact& artifact) {
    const QString message = QString(
                                "Quillet %1 is available.\n\nThe update manifest has a valid "
                                "Ed25519 signature. The downloaded "
                                "package will also be checked against the SHA-256 hash contained "
                                "in that signed manifest.")
                                .arg(QString::fromUtf8(manifest.Version)) +
                            "\n\nDownload the verified package?";
    // artifact is captured by copy, since the answer may come after the caller's manifest and
    // artifact are gone.
    state.dialogs->confirm("Signed update available", message, [&state, artifact](bool yes) {
        if (!yes) return;
        state.dialogs->saveFile(QString::fromUtf8(update::SuggestedFilename(artifact)),
                                [&state, artifact](const FileChoice& choice) {
                                    // A choice holds either an error or a path; a cancelled dialog
                                    // has neither and ends here without a message.
                                    if (choice.error) {
                                        state.dialogs->error(*choice.error);
                                        return;
                                    }
                                    if (choice.chosen())
                                        startDownload(state, artifact, cleanPath(choice.path));
                                });
    });
}

}  // namespace quillet::app

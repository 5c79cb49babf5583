#pragma once

#include <string>

#include "update/manifest.h"

// Help > Check for Signed Updates…: the manifest check and the verified download, each
// on a background task that reports back to the UI thread.
namespace quillet::app {

struct editorState;

// The build's update key as 32 bytes, or empty when it has none or an unusable one.
std::string parseOptionalUpdateKey();

void checkForUpdates(editorState& state);

// Offers a verified newer release and downloads it where the user chooses.
void offerVerifiedDownload(editorState& state, const update::Manifest& manifest,
                           const update::Artifact& artifact);

}  // namespace quillet::app

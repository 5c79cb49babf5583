#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/error.h"
#include "update/manifest.h"

// Whether a signed manifest is current. A signature proves who wrote a manifest, not when:
// a server replaying an old one could hold the editor at an old version for ever (it says
// the editor is up to date), or, once a newer one was seen, offer an older release again.
namespace quillet::update {

struct Freshness {
    std::chrono::system_clock::time_point now;
    // The newest published_at accepted before; empty when none was.
    std::string newestPublishedAt;
};

// Refuses a manifest without an expiry, past it, or published before the newest accepted.
Status CheckFresh(const Manifest& manifest, const Freshness& freshness);

// The newest published_at kept in `path`; empty when the file is missing or holds no
// such time (it is written again at the next manifest accepted).
std::string ReadNewestPublished(std::string_view path);

// Keeps `publishedAt` in `path`, atomically, when it is newer than what the file holds
// and no more than a day ahead of `now`: a clock set wrong on the server must not lock
// out every later manifest.
Status RecordPublished(std::string_view path, std::string_view publishedAt,
                       std::chrono::system_clock::time_point now);

}  // namespace quillet::update

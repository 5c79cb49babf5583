/*
 * Checks a manifest's expiry and its publication time against the newest publication time accepted
 * before, which is kept as one RFC 3339 line in a small file. ReadNewestPublished supplies that
 * time, and RecordPublished moves it forward.
 */
#include "update/freshness.h"

#include <optional>

#include "atomicfile/atomic_file.h"
#include "base/file_read.h"
#include "base/rfc3339.h"
#include "base/utf8.h"

namespace quillet::update {

namespace {

constexpr size_t kMaxFreshnessFileSize = 4096;
constexpr auto kMostAhead = std::chrono::hours(24);

}  // namespace

Status CheckFresh(const Manifest& manifest, const Freshness& freshness) {
    const std::optional<std::chrono::sys_seconds> expires =
        parseRfc3339DateTime(manifest.ExpiresAt);
    if (!expires) return fail("update manifest has no expiry date");
    // Expiry is exclusive: a manifest is refused from the exact second it expires.
    if (freshness.now >= *expires) return fail("update manifest expired on " + manifest.ExpiresAt);

    const std::optional<std::chrono::sys_seconds> published =
        parseRfc3339DateTime(manifest.PublishedAt);
    const std::optional<std::chrono::sys_seconds> newest =
        parseRfc3339DateTime(freshness.newestPublishedAt);
    // The rollback check runs only when both times parse. An equal time passes, so the same
    // manifest can be accepted again.
    if (published && newest && *published < *newest) {
        return fail("update manifest is older than one accepted before (published " +
                    freshness.newestPublishedAt + ")");
    }
    return {};
}

std::string ReadNewestPublished(std::string_view path) {
    const Result<std::string> text = readFile(path, kMaxFreshnessFileSize);
    if (!text) return {};
    // Trimming removes the newline that RecordPublished writes after the time.
    const std::string_view stamp = trimWhiteSpace(*text);
    return isRfc3339DateTime(stamp) ? std::string(stamp) : std::string();
}

Status RecordPublished(std::string_view path, std::string_view publishedAt,
                       std::chrono::system_clock::time_point now) {
    const std::optional<std::chrono::sys_seconds> published = parseRfc3339DateTime(publishedAt);
    if (!published || *published > now + kMostAhead) return {};
    const std::optional<std::chrono::sys_seconds> kept =
        parseRfc3339DateTime(ReadNewestPublished(path));
    // The file only moves forward: with 10:00 kept, a published time of 09:00 leaves it unchanged.
    if (kept && *kept >= *published) return {};
    return atomicfile::Write(path, std::string(publishedAt) + "\n", 0600);
}

}  // namespace quillet::update

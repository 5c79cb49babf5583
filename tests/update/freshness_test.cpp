#include "update/freshness.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/rfc3339.h"
#include "support/temp_dir.h"
#include "test_signer.h"

namespace quillet::update {
namespace {

using namespace std::chrono;

system_clock::time_point at(std::string_view text) {
    return parseRfc3339DateTime(text).value();
}

std::string refusal(const Manifest& manifest, const Freshness& freshness) {
    const Status fresh = CheckFresh(manifest, freshness);
    return fresh ? "(fresh)" : fresh.error().message;
}

TEST(CheckFresh, RefusesNoExpiryAnExpiryReachedAndAnOlderManifest) {
    const Manifest manifest = test::sampleManifest();  // published 2026-12-01T10:00:00Z
    const system_clock::time_point expiry = at(manifest.ExpiresAt);
    EXPECT_EQ(refusal(manifest, {expiry - 1s, ""}), "(fresh)");
    EXPECT_EQ(refusal(manifest, {expiry, ""}), "update manifest expired on 2027-01-01T00:00:00Z");

    Manifest open = manifest;
    open.ExpiresAt.clear();
    EXPECT_EQ(refusal(open, {test::sampleNow(), ""}), "update manifest has no expiry date");

    // The same manifest again, or a newer one, is no replay; an older one is.
    EXPECT_EQ(refusal(manifest, {test::sampleNow(), "2026-12-01T10:00:00Z"}), "(fresh)");
    EXPECT_EQ(refusal(manifest, {test::sampleNow(), "2026-12-01T11:00:00+01:00"}), "(fresh)");
    EXPECT_EQ(refusal(manifest, {test::sampleNow(), "2026-12-01T10:00:01Z"}),
              "update manifest is older than one accepted before (published "
              "2026-12-01T10:00:01Z)");
}

TEST(NewestPublished, KeepsTheNewestTimeNoFurtherThanADayAhead) {
    const test::TempDir folder;
    const std::string path = folder.file("update-freshness");
    const system_clock::time_point now = at("2026-12-15T00:00:00Z");
    EXPECT_EQ(ReadNewestPublished(path), "");

    const struct {
        std::string_view published;
        std::string_view kept;  // what the file holds afterwards
    } steps[] = {
        {"2026-12-01T10:00:00Z", "2026-12-01T10:00:00Z"},
        {"2026-11-01T10:00:00Z", "2026-12-01T10:00:00Z"},  // older: the newer stays
        {"2026-12-16T00:00:00Z", "2026-12-16T00:00:00Z"},  // a day ahead, within the slack
        {"2026-12-16T00:00:01Z", "2026-12-16T00:00:00Z"},  // beyond it: not kept
        {"not a time", "2026-12-16T00:00:00Z"},
    };
    for (const auto& [published, kept] : steps) {
        EXPECT_TRUE(RecordPublished(path, published, now)) << published;
        EXPECT_EQ(ReadNewestPublished(path), kept) << published;
    }
#ifdef _WIN32
    EXPECT_EQ(test::permissionBits(path), 0666u);  // writable: Windows keeps no other bits
#else
    EXPECT_EQ(test::permissionBits(path), 0600u);
#endif

    // A file that holds no time reads as none, and the next manifest replaces it.
    test::writeAll(path, "garbage\n");
    EXPECT_EQ(ReadNewestPublished(path), "");
    EXPECT_TRUE(RecordPublished(path, "2026-12-02T00:00:00Z", now));
    EXPECT_EQ(test::readAll(path), "2026-12-02T00:00:00Z\n");
}

}  // namespace
}  // namespace quillet::update

// Help > Check for Signed Updates… as far as it goes without a server.
#include "app/commands/updates.h"

#include "editor_fixture.h"

namespace quillet::test {
namespace {

using Updates = EditorTest;

TEST_F(Updates, ABuildWithoutAKeyOnlyExplains) {
    session->updates().check();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Signed updates");
    EXPECT_TRUE(dialogs->front().message.startsWith(
        "This build does not contain an update verification public key"));
    EXPECT_EQ(status(), "Untitled   Ln 1, Col 1");
}

class UpdatesWithKey : public EditorTest {
  protected:
    void SetUp() override {}
    void startWithUrl(const std::string& url) {
        config::Config cfg = config::Default();
        cfg.UpdateURL = url;
        start(cfg, {std::string(32, '\x01')});
    }
};

TEST_F(UpdatesWithKey, AnEmptyAddressIsReported) {
    startWithUrl("   ");
    session->updates().check();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().message, "No update manifest URL is configured.");
}

TEST_F(UpdatesWithKey, AnHttpAddressFailsTheCheck) {
    startWithUrl("http://example.org/updates/latest.toml");
    session->updates().check();
    EXPECT_EQ(status(), QString::fromUtf8("Checking signed update manifest\u2026"));
    ASSERT_TRUE(waitFor([&] { return !dialogs->empty(); }));
    EXPECT_EQ(status(), "Update check failed");
    EXPECT_EQ(dialogs->front().title, "Error");
    EXPECT_EQ(dialogs->front().message, "Update URL must be HTTPS");
}

TEST_F(UpdatesWithKey, AnOfferDeclinedOrCancelledDownloadsNothing) {
    startWithUrl("https://example.org/updates/latest.toml");
    update::Manifest manifest;
    manifest.Version = "0.4.0";
    const update::Artifact artifact{"https://example.org/releases/quillet-0.4.0.tar.gz",
                                    std::string(64, 'a')};
    const size_t tasks = session->tasks().count();
    session->updates().offerDownload(manifest, artifact);
    ASSERT_EQ(dialogs->front().title, "Signed update available");
    EXPECT_TRUE(dialogs->front().message.startsWith(
        "Quillet 0.4.0 is available.\n\nThe update manifest has a valid"));
    EXPECT_TRUE(dialogs->front().message.endsWith("\n\nDownload the verified package?"));
    dialogs->answer(false);
    EXPECT_TRUE(dialogs->empty());

    session->updates().offerDownload(manifest, artifact);
    dialogs->answer(true);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().suggestedName, "quillet-0.4.0.tar.gz");
    dialogs->cancelFile();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_EQ(session->tasks().count(), tasks);
}

TEST(UpdateKey, TheBuildWithoutAKeyHasNone) {
    EXPECT_TRUE(app::parseUpdateKeys().empty());
}

}  // namespace
}  // namespace quillet::test

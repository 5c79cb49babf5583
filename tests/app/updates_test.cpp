// Help > Check for Signed Updates… as far as it goes without a server.
#include "app/commands/updates.h"

#include <filesystem>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "editor_fixture.h"
#include "support/temp_dir.h"

namespace quillet::test {
namespace {

using Updates = EditorTest;

// The default session has no public key, so check() only shows one explanatory dialog, and the
// status line stays at its starting text.
TEST_F(Updates, ABuildWithoutAKeyOnlyExplains) {
    session->updates().check();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Signed updates");
    EXPECT_TRUE(dialogs->front().message.startsWith(
        "This build does not contain an update verification public key"));
    EXPECT_EQ(status(), "Untitled   Ln 1, Col 1");
}

// SetUp does nothing here, so the session starts only when a test calls startWithUrl. That call
// uses a config with the given update address and one key of 32 bytes, each 0x01, so the key check
// passes and the address handling is reached.
class UpdatesWithKey : public EditorTest {
  protected:
    void SetUp() override {}
    void startWithUrl(const std::string& url) {
        config::Config cfg = config::Default();
        cfg.UpdateURL = url;
        start(cfg, {std::string(32, '\x01')});
    }
};

// An address of only spaces counts as no address, and the check reports this at once in a dialog.
TEST_F(UpdatesWithKey, AnEmptyAddressIsReported) {
    startWithUrl("   ");
    session->updates().check();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().message, "No update manifest URL is configured.");
}

// The refusal arrives asynchronously: check() first sets the checking status, and the error dialog
// and the failure status appear only later, which is why waitFor is needed.
TEST_F(UpdatesWithKey, AnHttpAddressFailsTheCheck) {
    startWithUrl("http://example.org/updates/latest.toml");
    session->updates().check();
    EXPECT_EQ(status(), QString::fromUtf8("Checking signed update manifest\u2026"));
    ASSERT_TRUE(waitFor([&] { return !dialogs->empty(); }));
    EXPECT_EQ(status(), "Update check failed");
    EXPECT_EQ(dialogs->front().title, "Error");
    EXPECT_EQ(dialogs->front().message, "Update URL must be HTTPS");
}

// The offer is made directly from a hand-built manifest and artifact with a 64-character digest,
// so no network is needed. Declining the offer, or accepting it and then cancelling the save
// dialog, must close every dialog and start no task.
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
    // The suggested name is the last path segment of the artifact's URL.
    EXPECT_EQ(dialogs->front().suggestedName, "quillet-0.4.0.tar.gz");
    dialogs->cancelFile();
    EXPECT_TRUE(dialogs->empty());
    EXPECT_EQ(session->tasks().count(), tasks);
}

#ifndef _WIN32  // BSD sockets
// A server that takes the connection and never answers: a download to it waits.
class SilentServer {
  public:
    // The address has port 0, so bind picks a free loopback port, and getsockname then reads it
    // back. Listening lets connections complete, but nothing ever accepts or answers, so a client
    // that connects waits.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no listening socket";
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string url(std::string_view path) const {
        // The scheme is https so the address passes the HTTPS rule; nothing on the port ever
        // replies.
        return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Check for Signed Updates during a download asks whether to stop it; No (the safe answer)
// keeps it going, Yes stops it and leaves nothing where it was to be saved.
TEST_F(UpdatesWithKey, ADownloadInProgressCanBeStoppedAndNothingIsLeft) {
    startWithUrl("https://example.org/updates/latest.toml");
    const SilentServer server;
    update::Manifest manifest;
    manifest.Version = "0.4.0";
    const update::Artifact artifact{server.url("/quillet-0.4.0.tar.gz"), std::string(64, 'a')};
    // Accepting the offer and then choosing a destination starts the download, which hangs on the
    // silent server.
    session->updates().offerDownload(manifest, artifact);
    dialogs->answer(true);
    const std::string destination = folder.file("quillet-0.4.0.tar.gz");
    dialogs->answerFile(destination);
    EXPECT_EQ(status(), QString::fromUtf8("Downloading and verifying signed update\u2026"));

    // While a download runs, check() asks about stopping it instead of checking. Answering No
    // leaves the download running, so the second check() asks again.
    session->updates().check();
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->front().title, "Signed updates");
    EXPECT_EQ(dialogs->front().message, "An update is being downloaded. Stop the download?");
    EXPECT_EQ(dialogs->front().safe, app::SafeAnswer::No);
    dialogs->answer(false);
    session->updates().check();
    ASSERT_EQ(dialogs->count(), 1u);
    dialogs->answer(true);
    // After Yes, cancellation finishes asynchronously. Then neither the destination file nor any
    // temporary file with the .quillet-save- prefix may remain in the folder.
    ASSERT_TRUE(waitFor([&] { return status() == "Update download cancelled"; }));
    EXPECT_TRUE(dialogs->empty());
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_EQ(test::countEntriesWithPrefix(folder.path(), ".quillet-save-"), 0);

    // With no download left, the command checks again.
    session->updates().check();
    EXPECT_EQ(status(), QString::fromUtf8("Checking signed update manifest\u2026"));
}
#endif  // POSIX

// The test build carries no update key, so parsing the built-in keys yields none.
TEST(UpdateKey, TheBuildWithoutAKeyHasNone) {
    EXPECT_TRUE(app::parseUpdateKeys().empty());
}

}  // namespace
}  // namespace quillet::test

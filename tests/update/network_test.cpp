// Fetch and DownloadVerified against an HTTPS server on 127.0.0.1 with a CA made for the
// test run. Nothing here leaves the machine.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <stop_token>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "local_https_server.h"
#include "support/temp_dir.h"
#include "test_signer.h"
#include "update/fetch.h"
#include "update/platform.h"

namespace quillet::update {
namespace {

using std::chrono::steady_clock;
using test::LocalHttpsServer;
using test::TestCertificates;
using test::TestSigner;

// Fetch and DownloadVerified take an absolute steady_clock deadline, and this turns a budget in
// seconds into one.
Deadline secondsFromNow(int seconds) {
    return steady_clock::now() + std::chrono::seconds(seconds);
}

// Writes two lowercase hex digits per byte, high nibble first, so 0xA5 gives "a5".
std::string hexOf(const unsigned char* digest, size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

// One-shot SHA-256 in lowercase hex, the form that the manifest hashes are compared against.
std::string sha256Of(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hexOf(digest, length);
}

// Large bodies are made on the fly from a repeating pattern, never held whole.
constexpr size_t kPatternChunk = size_t{1} << 20;
// Built once on first use and shared by the server handlers and the hashers, so both see the same
// bytes. Byte i is (i*131+7) mod 251, e.g. 7, 138 and 18 for i = 0, 1 and 2.
const std::string& patternChunk() {
    static const std::string chunk = [] {
        std::string bytes(kPatternChunk, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + 7) % 251);
        return bytes;
    }();
    return chunk;
}

// Hashes `size` bytes of the repeated chunk without ever building them. Each round feeds one whole
// chunk or the final part, so 2.5 MiB gives two full chunks and then half a chunk.
std::string sha256OfPattern(size_t size) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    for (size_t done = 0; done < size; done += kPatternChunk) {
        EVP_DigestUpdate(context, patternChunk().data(), std::min(kPatternChunk, size - done));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    return hexOf(digest, length);
}

// Serves exactly `size` bytes of the repeated pattern. offset mod chunk finds where to continue
// within the chunk, and each write stops at the chunk's end, so the provider never reads past the
// buffer and picks up from the next offset.
void servePattern(httplib::Response& response, size_t size) {
    response.set_content_provider(size, "application/octet-stream",
                                  [](size_t offset, size_t length, httplib::DataSink& sink) {
                                      const size_t start = offset % kPatternChunk;
                                      return sink.write(patternChunk().data() + start,
                                                        std::min(length, kPatternChunk - start));
                                  });
}

// Certificates are shared by the whole suite, while each test gets a fresh server, signer and
// temporary folder.
class Network : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // libcurl would send 127.0.0.1 through a proxy from the environment.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        // Making certificates runs openssl several times, so it happens once per suite, and every
        // test's server borrows them through certificates_.
        certificates_ = new TestCertificates;
    }
    static void TearDownTestSuite() { delete certificates_; }

    std::vector<std::string> trustedKeys() const { return {signer_.publicKey()}; }
    // Freshness at the sample time with no earlier manifest recorded, so only the expiry can
    // refuse.
    static Freshness fresh() { return {.now = test::sampleNow(), .newestPublishedAt = {}}; }

    // Trusts only the test CA, with no stop token or progress callback.
    NetworkOptions trusted() const {
        return {.testOnlyCaFile = certificates_->caFile(), .stop = {}, .progress = {}};
    }

    // A signed manifest whose package for this platform is /package on the server.
    std::string signedManifest(std::string_view packageSha256) {
        // All four platform slots point to the same URL and hash, so the test works on whichever
        // platform runs it.
        Manifest manifest = test::sampleManifest();
        manifest.LinuxAMD64URL = manifest.WindowsAMD64URL = manifest.LinuxARM64URL =
            manifest.WindowsARM64URL = server_.url("/package");
        manifest.LinuxAMD64SHA256 = manifest.WindowsAMD64SHA256 = manifest.LinuxARM64SHA256 =
            manifest.WindowsARM64SHA256 = std::string(packageSha256);
        return test::manifestText(signer_.signed_(manifest));
    }

    // The body is moved into the handler so it outlives this call. Routes must be added before
    // server_.start().
    void serveText(const std::string& path, std::string body) {
        server_.routes().Get(
            path, [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
                response.set_content(body, "text/plain");
            });
    }

    // A body that never ends, a MiB at a time.
    void serveEndless(const std::string& path) {
        // The chunked provider never signals the end, so the body stops only when the client hangs
        // up.
        server_.routes().Get(path, [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [](size_t, httplib::DataSink& sink) {
                    return sink.write(patternChunk().data(), patternChunk().size());
                });
        });
    }

    // server_ is built from this pointer, so SetUpTestSuite must have run before any fixture
    // object exists, and gtest runs it first.
    static inline TestCertificates* certificates_ = nullptr;
    TestSigner signer_;
    // Binds a port as soon as each test's fixture is built, so url() works while routes are still
    // being added.
    LocalHttpsServer server_{*certificates_};
    test::TempDir folder_;
};

// The normal path: a manifest signed by the trusted key, with a valid expiry, yields the manifest
// and this platform's package.
TEST_F(Network, FetchVerifiesTheManifestAndPicksThisPlatformsPackage) {
    const std::string sha = std::string(64, 'e');
    serveText("/manifest", signedManifest(sha));
    server_.start();

    const Result<Fetched> fetched =
        Fetch(secondsFromNow(20), server_.url("/manifest"), trustedKeys(), fresh(), trusted());
    ASSERT_TRUE(fetched) << fetched.error().message;
    EXPECT_EQ(fetched->manifest.Version, "0.4.0");
    EXPECT_EQ(fetched->artifact, (Artifact{server_.url("/package"), sha}));

    // The scheme is compared in lower case.
    const std::string upper = "HTTPS" + server_.url("/manifest").substr(5);
    // Only the first five characters change, from "https" to "HTTPS", while the host, port and
    // path stay the same.
    EXPECT_TRUE(Fetch(secondsFromNow(20), upper, trustedKeys(), fresh(), trusted()));
}

// Each address lacks https, a host, or a valid host, and is refused before any request.
// DownloadVerified applies the same rule to artifact URLs with its own message.
TEST_F(Network, OnlyHttpsAddressesWithAHostAreAsked) {
    server_.start();
    const std::string port = std::to_string(server_.port());
    for (const std::string& address :
         {"http://127.0.0.1:" + port + "/manifest", "127.0.0.1:" + port + "/m",
          std::string("https:/path"), std::string("https:///path"),
          std::string("ftp://127.0.0.1/m"), std::string("https://"), std::string(""),
          std::string("https://exa mple.org/")}) {
        const Result<Fetched> fetched =
            Fetch(secondsFromNow(20), address, trustedKeys(), fresh(), trusted());
        ASSERT_FALSE(fetched) << address;
        EXPECT_EQ(fetched.error().message, "update URL must be HTTPS") << address;

        const Status downloaded = DownloadVerified(
            secondsFromNow(20), {address, std::string(64, 'a')}, folder_.file("pkg"), trusted());
        EXPECT_EQ(downloaded.error().message, "artifact URL must be HTTPS") << address;
    }
}

// The route answers with the status named in its path plus a body, so a non-200 is refused even
// though content arrives. 204 and 206 count as failures too, and no file is created.
TEST_F(Network, StatusesOtherThan200AreRefusedWithTheirReasonPhrase) {
    server_.routes().Get(R"(/status/(\d+))",
                         [](const httplib::Request& request, httplib::Response& response) {
                             response.status = std::stoi(request.matches[1]);
                             response.set_content("version = \"9.9.9\"\n", "text/plain");
                         });
    server_.start();
    // Each code is paired with the reason phrase the message must carry.
    const std::pair<int, std::string_view> cases[] = {{404, "404 Not Found"},
                                                      {204, "204 No Content"},
                                                      {206, "206 Partial Content"},
                                                      {500, "500 Internal Server Error"}};
    for (const auto& [code, status] : cases) {
        const std::string url = server_.url("/status/" + std::to_string(code));
        const Result<Fetched> fetched =
            Fetch(secondsFromNow(20), url, trustedKeys(), fresh(), trusted());
        ASSERT_FALSE(fetched);
        EXPECT_EQ(fetched.error().message, "update server returned " + std::string(status));
        const Status downloaded = DownloadVerified(secondsFromNow(20), {url, std::string(64, 'a')},
                                                   folder_.file("pkg"), trusted());
        EXPECT_EQ(downloaded.error().message, "download server returned " + std::string(status));
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.file("pkg")));
}

// /redirect/n redirects to n−1 and /redirect/1 to /manifest, so /redirect/9 takes nine hops and
// /redirect/10 takes ten.
TEST_F(Network, NineRedirectsAreFollowedButNotATenthOrOneToAnotherProtocolOrToPlainHttp) {
    serveText("/manifest", signedManifest(std::string(64, 'e')));
    server_.routes().Get(
        R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const int left = std::stoi(request.matches[1]);
            response.set_redirect(left > 1 ? "/redirect/" + std::to_string(left - 1) : "/manifest");
        });
    server_.routes().Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/manifest");
    });
    // The same signed manifest in plain text on another port, one redirect away.
    httplib::Server plain;
    const std::string manifest = signedManifest(std::string(64, 'e'));
    plain.Get("/manifest", [&manifest](const httplib::Request&, httplib::Response& response) {
        response.set_content(manifest, "text/plain");
    });
    // Bound before the /to-http route is added, so the handler can capture the port number.
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&plain] { plain.listen_after_bind(); });
    server_.routes().Get(
        "/to-http", [plainPort](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("http://127.0.0.1:" + std::to_string(plainPort) + "/manifest");
        });
    server_.start();

    const Result<Fetched> nine =
        Fetch(secondsFromNow(20), server_.url("/redirect/9"), trustedKeys(), fresh(), trusted());
    EXPECT_TRUE(nine) << nine.error().message;
    const Result<Fetched> ten =
        Fetch(secondsFromNow(20), server_.url("/redirect/10"), trustedKeys(), fresh(), trusted());
    ASSERT_FALSE(ten);
    // The tenth hop goes over the redirect limit, and the message must say so.
    EXPECT_NE(ten.error().message.find("redirects"), std::string::npos) << ten.error().message;
    const Result<Fetched> ftp =
        Fetch(secondsFromNow(20), server_.url("/to-ftp"), trustedKeys(), fresh(), trusted());
    ASSERT_FALSE(ftp);
    EXPECT_NE(ftp.error().message.find("ftp"), std::string::npos) << ftp.error().message;
    const Result<Fetched> http =
        Fetch(secondsFromNow(20), server_.url("/to-http"), trustedKeys(), fresh(), trusted());
    // Stopped and joined before the asserts, because an early ASSERT return would destroy a thread
    // that can still be joined.
    plain.stop();
    plainThread.join();
    ASSERT_FALSE(http);
    // With the quotes included, this search cannot match the "https" of a URL inside the message.
    EXPECT_NE(http.error().message.find("\"http\""), std::string::npos) << http.error().message;
}

TEST_F(Network, AStalledServerMeetsTheDeadline) {
    // Blocks up to 30 seconds. The server's destructor releases the wait, so teardown does not
    // take that long.
    server_.routes().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        server_.stall(30);
        response.set_content("late", "text/plain");
    });
    server_.start();
    const auto start = steady_clock::now();
    const Result<Fetched> fetched = Fetch(start + std::chrono::milliseconds(1500),
                                          server_.url("/stall"), trustedKeys(), fresh(), trusted());
    const auto elapsed = steady_clock::now() - start;
    ASSERT_FALSE(fetched);
    EXPECT_NE(fetched.error().message.find("timed out"), std::string::npos)
        << fetched.error().message;
    // A 1.5-second deadline must end the fetch well before the stall ends.
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));

    // A deadline already in the past must fail too.
    const Result<Fetched> passed = Fetch(start - std::chrono::seconds(1), server_.url("/stall"),
                                         trustedKeys(), fresh(), trusted());
    EXPECT_FALSE(passed);
}

TEST_F(Network, AManifestIsJudgedOnItsFirst262144Bytes) {
    const std::string manifest = signedManifest(std::string(64, 'e'));
    // Exactly the limit: the signed manifest, padded with comment lines.
    std::string exact = manifest;
    // Pads with comment lines of up to 1000 bytes ('#', dashes, newline) until the text is exactly
    // kMaxManifestSize. A gap of one byte gets a bare newline, because '#' plus a newline needs
    // two.
    while (exact.size() < kMaxManifestSize) {
        const size_t length = std::min<size_t>(kMaxManifestSize - exact.size(), 1000);
        exact += length == 1 ? "\n" : "#" + std::string(length - 2, '-') + "\n";
    }
    ASSERT_EQ(exact.size(), kMaxManifestSize);
    // Longer: the limit falls inside a quoted value, so what is read ends in a broken line.
    std::string longer = manifest;
    // Stops up to 1000 bytes short of the limit, so the 40000-byte quoted value added next spans
    // it.
    while (longer.size() < kMaxManifestSize - 1000)
        longer += "# padding\n";
    // The line the note will occupy: one more than the newlines so far.
    const size_t brokenLine =
        static_cast<size_t>(std::count(longer.begin(), longer.end(), '\n')) + 1;
    longer += "note = \"" + std::string(40000, 'x') + "\"\n";
    ASSERT_GT(longer.size(), kMaxManifestSize);
    serveText("/exact", exact);
    serveText("/longer", longer);
    server_.start();

    const Result<Fetched> whole =
        Fetch(secondsFromNow(20), server_.url("/exact"), trustedKeys(), fresh(), trusted());
    EXPECT_TRUE(whole) << whole.error().message;
    const Result<Fetched> cut =
        Fetch(secondsFromNow(20), server_.url("/longer"), trustedKeys(), fresh(), trusted());
    ASSERT_FALSE(cut);
    // Only the first kMaxManifestSize bytes are parsed, so the closing quote is never seen and the
    // reader reports the note's line.
    EXPECT_EQ(cut.error().message, "line " + std::to_string(brokenLine) + ": invalid syntax");
}

// Each way a manifest the release key never signed for this moment could reach the editor,
// and the message that refuses it.
TEST_F(Network, FetchRefusesEachAttackWithItsOwnMessage) {
    // Signs validly, but with a key this editor does not trust.
    const TestSigner stranger;
    auto sample = [] { return test::sampleManifest(); };
    auto text = [&](Manifest manifest) { return test::manifestText(signer_.signed_(manifest)); };
    // Freshness that has already accepted a manifest published after the sample one.
    const Freshness sawNewer{.now = test::sampleNow(), .newestPublishedAt = "2026-12-10T00:00:00Z"};

    const struct {
        std::string_view attack;
        std::string manifest;
        Freshness freshness;
        std::string refusal;
    } cases[] = {
        {"freeze: a validly signed manifest past its expiry", text([&] {
             // Signed by the trusted key, but both dates lie before the sample time.
             Manifest old = sample();
             old.PublishedAt = "2020-05-01T00:00:00Z";
             old.ExpiresAt = "2020-05-31T00:00:00Z";
             return old;
         }()),
         fresh(), "update manifest expired on 2020-05-31T00:00:00Z"},
        {"freeze: a manifest signed without an expiry", text([&] {
             Manifest open = sample();
             open.ExpiresAt.clear();
             return open;
         }()),
         fresh(), "update manifest has no expiry date"},
        {"rollback: older than one accepted before", text(sample()), sawNewer,
         "update manifest is older than one accepted before (published 2026-12-10T00:00:00Z)"},
        {"one signature, two manifests: a line feed inside a value", text([&] {
             Manifest twoFaced = sample();
             // If it were accepted, the payload would gain a second linux_amd64_url line under the
             // same signature.
             twoFaced.Version = "0.4.0\nlinux_amd64_url=https://elsewhere.example/q.tar.gz";
             return twoFaced;
         }()),
         fresh(), "update manifest field version holds a control character"},
        {"only the first signature (an editor before key signatures would take it)",
         [&] {
             // Drops the key signatures but keeps the signature field, which still verifies over
             // payload() alone.
             Manifest manifest = signer_.signed_(sample());
             manifest.KeySignatures.clear();
             return test::manifestText(manifest);
         }(),
         fresh(), "update manifest has no key signature"},
        {"signed by a key the editor does not trust",
         test::manifestText(stranger.signed_(sample())), fresh(),
         "update manifest is signed only by unknown keys: " + stranger.keyId()},
        {"a field changed after signing",
         [&] {
             // expires_at is outside payload(), so only the key signature catches this change.
             Manifest manifest = signer_.signed_(sample());
             manifest.ExpiresAt = "2099-01-01T00:00:00Z";
             return test::manifestText(manifest);
         }(),
         fresh(), "update manifest signature verification failed"},
        {"a plain-http package address", text([&] {
             // Every platform slot gets the plain-http URL, so whichever platform runs the test
             // meets it.
             Manifest plain = sample();
             plain.LinuxAMD64URL = plain.LinuxARM64URL = plain.WindowsAMD64URL =
                 plain.WindowsARM64URL = "http://example.org/q.tar.gz";
             return plain;
         }()),
         fresh(), "artifact URL must be HTTPS"},
        {"no package for this platform", text([&] {
             // Empty URLs in every slot leave no published package for the running platform.
             Manifest none = sample();
             none.LinuxAMD64URL = none.LinuxARM64URL = none.WindowsAMD64URL = none.WindowsARM64URL =
                 "";
             return none;
         }()),
         fresh(),
         "update artifact is not published for " + std::string(kRunningOs) + "/" +
             std::string(kRunningArch)},
    };
    // Every route is added before start(), one path per case.
    for (size_t i = 0; i < std::size(cases); ++i)
        serveText("/attack/" + std::to_string(i), cases[i].manifest);
    server_.start();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Result<Fetched> fetched =
            Fetch(secondsFromNow(20), server_.url("/attack/" + std::to_string(i)), trustedKeys(),
                  cases[i].freshness, trusted());
        ASSERT_FALSE(fetched) << cases[i].attack;
        EXPECT_EQ(fetched.error().message, cases[i].refusal) << cases[i].attack;
    }
}

// Key rotation: an editor trusting keys A and B takes a manifest B alone signed, one A and
// B both signed, and refuses one that only C signed, naming C.
TEST_F(Network, AnEditorTrustingTwoKeysTakesEitherAndNamesAThird) {
    const TestSigner b;
    const TestSigner c;
    const Manifest sample = test::sampleManifest();
    serveText("/b", test::manifestText(b.signed_(sample)));
    // B signs on top of A's signature, so this manifest carries both key signatures.
    serveText("/ab", test::manifestText(b.signed_(signer_.signed_(sample))));
    serveText("/c", test::manifestText(c.signed_(sample)));
    server_.start();
    const std::vector<std::string> aAndB = {signer_.publicKey(), b.publicKey()};

    for (std::string_view path : {"/b", "/ab"}) {
        const Result<Fetched> fetched =
            Fetch(secondsFromNow(20), server_.url(path), aAndB, fresh(), trusted());
        EXPECT_TRUE(fetched) << path << ": " << fetched.error().message;
    }
    // An editor that trusts only A refuses B's, naming B.
    const Result<Fetched> onlyB =
        Fetch(secondsFromNow(20), server_.url("/b"), trustedKeys(), fresh(), trusted());
    ASSERT_FALSE(onlyB);
    // The refusal names the id of the key that signed, so an operator can tell which key is
    // missing.
    EXPECT_EQ(onlyB.error().message,
              "update manifest is signed only by unknown keys: " + b.keyId());
    const Result<Fetched> onlyC =
        Fetch(secondsFromNow(20), server_.url("/c"), aAndB, fresh(), trusted());
    ASSERT_FALSE(onlyC);
    EXPECT_EQ(onlyC.error().message,
              "update manifest is signed only by unknown keys: " + c.keyId());
}

// The server's certificate chains to the test CA, so trusting only the other CA must fail with a
// certificate error.
TEST_F(Network, AnUntrustedCertificateIsRefused) {
    serveText("/manifest", signedManifest(std::string(64, 'e')));
    server_.start();
    const Result<Fetched> fetched = Fetch(
        secondsFromNow(20), server_.url("/manifest"), trustedKeys(), fresh(),
        NetworkOptions{.testOnlyCaFile = certificates_->otherCaFile(), .stop = {}, .progress = {}});
    ASSERT_FALSE(fetched);
    EXPECT_NE(fetched.error().message.find("certificate"), std::string::npos)
        << fetched.error().message;
    // Without the test CA the system's roots are used, which know nothing of it either.
    EXPECT_FALSE(Fetch(secondsFromNow(20), server_.url("/manifest"), trustedKeys(), fresh()));
}

TEST_F(Network, ADownloadIsWrittenOnlyWhenItsShaMatches) {
    const std::string package = "package bytes \x00\x01\xFF";
    serveText("/package", package);
    server_.start();
    const std::string destination = folder_.file("Quillet.tar.gz");

    // The expected hash is given in upper case, and the download still matches.
    std::string upper = sha256Of(package);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Status written = DownloadVerified(secondsFromNow(20), {server_.url("/package"), upper},
                                            destination, trusted());
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(test::readAll(destination), package);
    // The written file gets mode 0644.
    EXPECT_EQ(test::permissionBits(destination), 0644u);

    // A file already at the destination must survive a failed download unchanged, with no
    // temporary .quillet-save- entry left beside it.
    test::writeAll(destination, "the user's own file");
    const Status mismatch =
        DownloadVerified(secondsFromNow(20), {server_.url("/package"), std::string(64, '0')},
                         destination, trusted());
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.error().message, "downloaded update SHA-256 does not match signed manifest");
    EXPECT_EQ(test::readAll(destination), "the user's own file");
    EXPECT_EQ(test::countEntriesWithPrefix(folder_.path(), ".quillet-save-"), 0);
}

// A body of exactly kMaxPackageSize bytes is written whole, and one byte more is refused with no
// file left. The 120-second deadline covers streaming that much over loopback.
TEST_F(Network, APackageMayBe512MiBAndNotAByteMore) {
    server_.routes().Get(R"(/pattern/(\d+))",
                         [](const httplib::Request& request, httplib::Response& response) {
                             servePattern(response, std::stoull(request.matches[1]));
                         });
    server_.start();
    const std::string atLimit = folder_.file("at-limit");
    const Status accepted =
        DownloadVerified(secondsFromNow(120),
                         {server_.url("/pattern/" + std::to_string(kMaxPackageSize)),
                          sha256OfPattern(kMaxPackageSize)},
                         atLimit, trusted());
    ASSERT_TRUE(accepted) << accepted.error().message;
    EXPECT_EQ(std::filesystem::file_size(atLimit), kMaxPackageSize);
    std::filesystem::remove(atLimit);

    const std::string overLimit = folder_.file("over-limit");
    const Status refused =
        DownloadVerified(secondsFromNow(120),
                         {server_.url("/pattern/" + std::to_string(kMaxPackageSize + 1)),
                          sha256OfPattern(kMaxPackageSize + 1)},
                         overLimit, trusted());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "update package is too large");
    // The refusal leaves no destination file behind.
    EXPECT_FALSE(std::filesystem::exists(overLimit));
}

TEST_F(Network, ADeadlineDuringTheBodyWritesNothing) {
    server_.routes().Get(
        "/slow-package", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](size_t offset, httplib::DataSink& sink) {
                                                      // The first call writes ten bytes and every later
                                                      // call blocks, so the deadline hits mid-body rather
                                                      // than during the connection.
                                                      if (offset > 0) server_.stall(30);
                                                      return sink.write("first part", 10);
                                                  });
        });
    server_.start();
    const std::string destination = folder_.file("slow");
    const Status result = DownloadVerified(steady_clock::now() + std::chrono::milliseconds(1500),
                                           {server_.url("/slow-package"), std::string(64, 'a')},
                                           destination, trusted());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("timed out"), std::string::npos)
        << result.error().message;
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// With a signed size the body must be exactly that long, so too many bytes, too few, or an endless
// body is refused. Without a size, any length up to the cap is accepted.
TEST_F(Network, TheSignedSizeBoundsTheDownloadAndMustBeMet) {
    const std::string package(1000, 'p');
    serveText("/package", package);
    serveEndless("/endless");
    server_.start();
    const std::string sha = sha256Of(package);
    const struct {
        std::string path;
        std::optional<uint64_t> size;
        std::string refusal;  // empty: written
    } cases[] = {
        {"/package", 1000, ""},
        {"/package", std::nullopt, ""},
        {"/package", 999, "update package is larger than its signed size"},
        {"/package", 1001, "update package is smaller than its signed size"},
        {"/package", 0, "update package is larger than its signed size"},
        {"/endless", 1 << 20, "update package is larger than its signed size"},
    };
    for (const auto& [path, size, refusal] : cases) {
        const std::string destination = folder_.file("q.tar.gz");
        // Each case starts with a user's file at the destination, which only a success may
        // replace.
        test::writeAll(destination, "the user's own file");
        const Status result = DownloadVerified(secondsFromNow(20), {server_.url(path), sha, size},
                                               destination, trusted());
        const std::string label = path + " signed as " + (size ? std::to_string(*size) : "unsized");
        if (refusal.empty()) {
            ASSERT_TRUE(result) << label << ": " << result.error().message;
            EXPECT_EQ(test::readAll(destination), package) << label;
        } else {
            ASSERT_FALSE(result) << label;
            EXPECT_EQ(result.error().message, refusal) << label;
            EXPECT_EQ(test::readAll(destination), "the user's own file") << label;
        }
        EXPECT_EQ(test::countEntriesWithPrefix(folder_.path(), ".quillet-save-"), 0) << label;
    }
}

// Resident memory now and at its peak, in KiB, from /proc/self/status.
std::pair<long, long> residentKiB() {
    // Lines read like "VmRSS:    1234 kB". stol skips the leading spaces and stops at " kB". Both
    // values stay −1 when the file or the line is missing.
    std::ifstream status("/proc/self/status");
    long now = -1;
    long peak = -1;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) now = std::stol(line.substr(6));
        if (line.starts_with("VmHWM:")) peak = std::stol(line.substr(6));
    }
    return {now, peak};
}

// A server that never stops sending gets the cap and a byte, streamed through a file: the
// client's memory does not grow with it.
TEST_F(Network, AnEndlessServerIsCutOffAtTheCapWithMemoryFlat) {
    serveEndless("/endless");
    server_.start();
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to what is resident now
    const auto [before, peakBefore] = residentKiB();
    uint64_t lastReported = 0;
    NetworkOptions options = trusted();
    // Keeps the byte count from the last progress report, which shows how far the body streamed.
    options.progress = [&](uint64_t received, uint64_t) { lastReported = received; };
    const std::string destination = folder_.file("endless");
    const Status result = DownloadVerified(
        secondsFromNow(120), {server_.url("/endless"), std::string(64, 'a')}, destination, options);
    const auto [after, peak] = residentKiB();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "update package is too large");
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_EQ(test::countEntriesWithPrefix(folder_.path(), ".quillet-save-"), 0);
    // More than half the cap must have been reported, so the refusal came after real streaming and
    // not from an early failure.
    EXPECT_GT(lastReported, kMaxPackageSize / 2);
    // The server's side of the exchange lives in this process too, a chunk at a time.
    std::cout << "resident before " << before << " KiB (peak " << peakBefore << "), peak during "
              << peak << " KiB, after " << after << " KiB\n";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (Sanitizers keep freed memory aside for a while, so they would see growth here.)
    EXPECT_LT(peak - before, 16 * 1024) << "KiB more at the peak than before";
#endif
}

TEST_F(Network, AStoppedDownloadLeavesNothing) {
    serveEndless("/endless");
    server_.start();
    std::stop_source stop;
    NetworkOptions options = trusted();
    options.stop = stop.get_token();
    // Requests a stop once more than eight chunks have arrived. The download must then fail and
    // leave neither the file nor a temporary entry.
    options.progress = [&](uint64_t received, uint64_t) {
        if (received > 8 * kPatternChunk) stop.request_stop();
    };
    const std::string destination = folder_.file("stopped");
    const Status result = DownloadVerified(
        secondsFromNow(60), {server_.url("/endless"), std::string(64, 'a')}, destination, options);
    ASSERT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_EQ(test::countEntriesWithPrefix(folder_.path(), ".quillet-save-"), 0);
}

}  // namespace
}  // namespace quillet::update

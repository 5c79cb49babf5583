// Fetch and DownloadVerified against an HTTPS server on 127.0.0.1 with a CA made for the
// test run. Nothing here leaves the machine.
#include <chrono>
#include <cstdlib>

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

Deadline secondsFromNow(int seconds) {
    return steady_clock::now() + std::chrono::seconds(seconds);
}

std::string hexOf(const unsigned char* digest, size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

std::string sha256Of(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hexOf(digest, length);
}

// Large bodies are made on the fly from a repeating pattern, never held whole.
constexpr size_t kPatternChunk = size_t{1} << 20;
const std::string& patternChunk() {
    static const std::string chunk = [] {
        std::string bytes(kPatternChunk, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + 7) % 251);
        return bytes;
    }();
    return chunk;
}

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

void servePattern(httplib::Response& response, size_t size) {
    response.set_content_provider(size, "application/octet-stream",
                                  [](size_t offset, size_t length, httplib::DataSink& sink) {
                                      const size_t start = offset % kPatternChunk;
                                      return sink.write(patternChunk().data() + start,
                                                        std::min(length, kPatternChunk - start));
                                  });
}

class Network : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // libcurl would send 127.0.0.1 through a proxy from the environment.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        certificates_ = new TestCertificates;
    }
    static void TearDownTestSuite() { delete certificates_; }

    NetworkOptions trusted() const {
        return {.testOnlyCaFile = certificates_->caFile(), .stop = {}};
    }

    // A signed manifest whose package for this platform is /package on the server.
    std::string signedManifest(std::string_view packageSha256) {
        Manifest manifest = test::sampleManifest();
        manifest.LinuxAMD64URL = manifest.WindowsAMD64URL = manifest.LinuxARM64URL =
            manifest.WindowsARM64URL = server_.url("/package");
        manifest.LinuxAMD64SHA256 = manifest.WindowsAMD64SHA256 = manifest.LinuxARM64SHA256 =
            manifest.WindowsARM64SHA256 = std::string(packageSha256);
        return test::manifestText(signer_.signed_(manifest));
    }

    void serveText(const std::string& path, std::string body) {
        server_.routes().Get(
            path, [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
                response.set_content(body, "text/plain");
            });
    }

    static inline TestCertificates* certificates_ = nullptr;
    TestSigner signer_;
    LocalHttpsServer server_{*certificates_};
    test::TempDir folder_;
};

TEST_F(Network, FetchVerifiesTheManifestAndPicksThisPlatformsPackage) {
    const std::string sha = std::string(64, 'e');
    serveText("/manifest", signedManifest(sha));
    server_.start();

    const Result<Fetched> fetched =
        Fetch(secondsFromNow(20), server_.url("/manifest"), signer_.publicKey(), trusted());
    ASSERT_TRUE(fetched) << fetched.error().message;
    EXPECT_EQ(fetched->manifest.Version, "0.4.0");
    EXPECT_EQ(fetched->artifact, (Artifact{server_.url("/package"), sha}));

    // The scheme is compared in lower case.
    const std::string upper = "HTTPS" + server_.url("/manifest").substr(5);
    EXPECT_TRUE(Fetch(secondsFromNow(20), upper, signer_.publicKey(), trusted()));
}

TEST_F(Network, OnlyHttpsAddressesWithAHostAreAsked) {
    server_.start();
    const std::string port = std::to_string(server_.port());
    for (const std::string& address :
         {"http://127.0.0.1:" + port + "/manifest", "127.0.0.1:" + port + "/m",
          std::string("https:/path"), std::string("https:///path"),
          std::string("ftp://127.0.0.1/m"), std::string("https://"), std::string(""),
          std::string("https://exa mple.org/")}) {
        const Result<Fetched> fetched =
            Fetch(secondsFromNow(20), address, signer_.publicKey(), trusted());
        ASSERT_FALSE(fetched) << address;
        EXPECT_EQ(fetched.error().message, "update URL must be HTTPS") << address;

        const Status downloaded = DownloadVerified(
            secondsFromNow(20), {address, std::string(64, 'a')}, folder_.file("pkg"), trusted());
        EXPECT_EQ(downloaded.error().message, "artifact URL must be HTTPS") << address;
    }
}

TEST_F(Network, StatusesOtherThan200AreRefusedWithTheirReasonPhrase) {
    server_.routes().Get(R"(/status/(\d+))",
                         [](const httplib::Request& request, httplib::Response& response) {
                             response.status = std::stoi(request.matches[1]);
                             response.set_content("version = \"9.9.9\"\n", "text/plain");
                         });
    server_.start();
    const std::pair<int, std::string_view> cases[] = {{404, "404 Not Found"},
                                                      {204, "204 No Content"},
                                                      {206, "206 Partial Content"},
                                                      {500, "500 Internal Server Error"}};
    for (const auto& [code, status] : cases) {
        const std::string url = server_.url("/status/" + std::to_string(code));
        const Result<Fetched> fetched =
            Fetch(secondsFromNow(20), url, signer_.publicKey(), trusted());
        ASSERT_FALSE(fetched);
        EXPECT_EQ(fetched.error().message, "update server returned " + std::string(status));
        const Status downloaded = DownloadVerified(secondsFromNow(20), {url, std::string(64, 'a')},
                                                   folder_.file("pkg"), trusted());
        EXPECT_EQ(downloaded.error().message, "download server returned " + std::string(status));
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.file("pkg")));
}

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
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&plain] { plain.listen_after_bind(); });
    server_.routes().Get(
        "/to-http", [plainPort](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("http://127.0.0.1:" + std::to_string(plainPort) + "/manifest");
        });
    server_.start();

    const Result<Fetched> nine =
        Fetch(secondsFromNow(20), server_.url("/redirect/9"), signer_.publicKey(), trusted());
    EXPECT_TRUE(nine) << nine.error().message;
    const Result<Fetched> ten =
        Fetch(secondsFromNow(20), server_.url("/redirect/10"), signer_.publicKey(), trusted());
    ASSERT_FALSE(ten);
    EXPECT_NE(ten.error().message.find("redirects"), std::string::npos) << ten.error().message;
    const Result<Fetched> ftp =
        Fetch(secondsFromNow(20), server_.url("/to-ftp"), signer_.publicKey(), trusted());
    ASSERT_FALSE(ftp);
    EXPECT_NE(ftp.error().message.find("ftp"), std::string::npos) << ftp.error().message;
    const Result<Fetched> http =
        Fetch(secondsFromNow(20), server_.url("/to-http"), signer_.publicKey(), trusted());
    plain.stop();
    plainThread.join();
    ASSERT_FALSE(http);
    EXPECT_NE(http.error().message.find("\"http\""), std::string::npos) << http.error().message;
}

TEST_F(Network, AStalledServerMeetsTheDeadline) {
    server_.routes().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        server_.stall(30);
        response.set_content("late", "text/plain");
    });
    server_.start();
    const auto start = steady_clock::now();
    const Result<Fetched> fetched = Fetch(start + std::chrono::milliseconds(1500),
                                          server_.url("/stall"), signer_.publicKey(), trusted());
    const auto elapsed = steady_clock::now() - start;
    ASSERT_FALSE(fetched);
    EXPECT_NE(fetched.error().message.find("timed out"), std::string::npos)
        << fetched.error().message;
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));

    const Result<Fetched> passed = Fetch(start - std::chrono::seconds(1), server_.url("/stall"),
                                         signer_.publicKey(), trusted());
    EXPECT_FALSE(passed);
}

TEST_F(Network, AManifestIsJudgedOnItsFirst262144Bytes) {
    const std::string manifest = signedManifest(std::string(64, 'e'));
    // Exactly the limit: the signed manifest, padded with comment lines.
    std::string exact = manifest;
    while (exact.size() < kMaxManifestSize) {
        const size_t length = std::min<size_t>(kMaxManifestSize - exact.size(), 1000);
        exact += length == 1 ? "\n" : "#" + std::string(length - 2, '-') + "\n";
    }
    ASSERT_EQ(exact.size(), kMaxManifestSize);
    // Longer: the limit falls inside a quoted value, so what is read ends in a broken line.
    std::string longer = manifest;
    while (longer.size() < kMaxManifestSize - 1000)
        longer += "# padding\n";
    const size_t brokenLine =
        static_cast<size_t>(std::count(longer.begin(), longer.end(), '\n')) + 1;
    longer += "note = \"" + std::string(40000, 'x') + "\"\n";
    ASSERT_GT(longer.size(), kMaxManifestSize);
    serveText("/exact", exact);
    serveText("/longer", longer);
    server_.start();

    const Result<Fetched> whole =
        Fetch(secondsFromNow(20), server_.url("/exact"), signer_.publicKey(), trusted());
    EXPECT_TRUE(whole) << whole.error().message;
    const Result<Fetched> cut =
        Fetch(secondsFromNow(20), server_.url("/longer"), signer_.publicKey(), trusted());
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().message, "line " + std::to_string(brokenLine) + ": invalid syntax");
}

TEST_F(Network, FetchReportsSignatureAndPackageFailures) {
    Manifest unsignedPlatform = test::sampleManifest();
    Manifest* fields = &unsignedPlatform;
    if (kRunningOs == "linux" && kRunningArch == "amd64") fields->LinuxAMD64URL.clear();
    if (kRunningOs == "linux" && kRunningArch == "arm64") fields->LinuxARM64URL.clear();
    if (kRunningOs == "windows" && kRunningArch == "amd64") fields->WindowsAMD64URL.clear();
    if (kRunningOs == "windows" && kRunningArch == "arm64") fields->WindowsARM64URL.clear();
    serveText("/missing-platform", test::manifestText(signer_.signed_(unsignedPlatform)));
    const TestSigner stranger;
    serveText("/wrong-key", test::manifestText(stranger.signed_(test::sampleManifest())));
    server_.start();

    const Result<Fetched> missing =
        Fetch(secondsFromNow(20), server_.url("/missing-platform"), signer_.publicKey(), trusted());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "update artifact is not published for " +
                                           std::string(kRunningOs) + "/" +
                                           std::string(kRunningArch));
    const Result<Fetched> forged =
        Fetch(secondsFromNow(20), server_.url("/wrong-key"), signer_.publicKey(), trusted());
    ASSERT_FALSE(forged);
    EXPECT_EQ(forged.error().message, "update manifest signature verification failed");
}

TEST_F(Network, AnUntrustedCertificateIsRefused) {
    serveText("/manifest", signedManifest(std::string(64, 'e')));
    server_.start();
    const Result<Fetched> fetched =
        Fetch(secondsFromNow(20), server_.url("/manifest"), signer_.publicKey(),
              NetworkOptions{.testOnlyCaFile = certificates_->otherCaFile(), .stop = {}});
    ASSERT_FALSE(fetched);
    EXPECT_NE(fetched.error().message.find("certificate"), std::string::npos)
        << fetched.error().message;
    // Without the test CA the system's roots are used, which know nothing of it either.
    EXPECT_FALSE(Fetch(secondsFromNow(20), server_.url("/manifest"), signer_.publicKey()));
}

TEST_F(Network, ADownloadIsWrittenOnlyWhenItsShaMatches) {
    const std::string package = "package bytes \x00\x01\xFF";
    serveText("/package", package);
    server_.start();
    const std::string destination = folder_.file("Quillet.tar.gz");

    std::string upper = sha256Of(package);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Status written = DownloadVerified(secondsFromNow(20), {server_.url("/package"), upper},
                                            destination, trusted());
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(test::readAll(destination), package);
    EXPECT_EQ(test::permissionBits(destination), 0644u);

    test::writeAll(destination, "the user's own file");
    const Status mismatch =
        DownloadVerified(secondsFromNow(20), {server_.url("/package"), std::string(64, '0')},
                         destination, trusted());
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.error().message, "downloaded update SHA-256 does not match signed manifest");
    EXPECT_EQ(test::readAll(destination), "the user's own file");
    EXPECT_EQ(test::countEntriesWithPrefix(folder_.path(), ".quillet-save-"), 0);
}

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
    EXPECT_FALSE(std::filesystem::exists(overLimit));
}

TEST_F(Network, ADeadlineDuringTheBodyWritesNothing) {
    server_.routes().Get(
        "/slow-package", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](size_t offset, httplib::DataSink& sink) {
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

}  // namespace
}  // namespace quillet::update

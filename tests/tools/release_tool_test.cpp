// quillet-release end to end: a key it makes and a manifest it signs verify with the
// editor's own library, and any change to a signed value breaks the signature.
#include <cstdio>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/temp_dir.h"
#include "update/manifest.h"

namespace quillet {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

struct ToolRun {
    int exitCode;
    std::string output;  // standard output and standard error
};

ToolRun runTool(const std::string& arguments) {
    const std::string command = std::string(QUILLET_RELEASE_TOOL) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

const std::string kUnsignedManifest =
    "# Quillet 0.4.0\n"
    "version = \"0.4.0\"\n"
    "published_at = \"2026-12-01T10:00:00Z\"\n"
    "linux_amd64_url = \"https://updates.example.org/q-0.4.0-linux-amd64.tar.gz\"\n"
    "linux_amd64_sha256 = \"ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789\"\n"
    "windows_amd64_url = \"https://updates.example.org/q-0.4.0-windows-amd64.zip\"\n"
    "windows_amd64_sha256 = \"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\"\n";

class ReleaseTool : public ::testing::Test {
  protected:
    void SetUp() override {
        const ToolRun made = runTool("keygen " + key());
        ASSERT_EQ(made.exitCode, 0) << made.output;
        publicKeyText_ = made.output.substr(0, made.output.find('\n'));
    }
    std::string key() const { return dir_.file("release.key"); }
    std::string manifest() const { return dir_.file("latest.toml"); }

    Status verifyWithLibrary(std::string_view text) const {
        const Result<std::string> publicKey = update::ParsePublic(publicKeyText_);
        if (!publicKey) return std::unexpected(publicKey.error());
        const Result<update::Manifest> decoded = update::Decode(text);
        if (!decoded) return std::unexpected(decoded.error());
        return update::Verify(*publicKey, *decoded);
    }

    TempDir dir_;
    std::string publicKeyText_;
};

TEST_F(ReleaseTool, KeygenWritesAPrivateKeyOnlyOnceAndPrintsThePublicKey) {
    EXPECT_EQ(publicKeyText_.size(), 43u);
    EXPECT_TRUE(update::ParsePublic(publicKeyText_));
    EXPECT_EQ(test::permissionBits(key()), 0600u);
    const std::string privateKey = readAll(key());
    EXPECT_TRUE(privateKey.starts_with("-----BEGIN PRIVATE KEY-----"));

    const ToolRun again = runTool("keygen " + key());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.output.find("refusing to overwrite"), std::string::npos) << again.output;
    EXPECT_EQ(readAll(key()), privateKey);
    EXPECT_EQ(again.output.find("PRIVATE"), std::string::npos);
}

TEST_F(ReleaseTool, ASignedManifestVerifiesAndEveryChangedValueByteBreaksIt) {
    writeAll(manifest(), kUnsignedManifest);
    const ToolRun signedRun = runTool("sign " + manifest() + " --key " + key());
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.output;
    const std::string text = readAll(manifest());
    ASSERT_TRUE(text.starts_with(kUnsignedManifest));
    ASSERT_TRUE(verifyWithLibrary(text));

    const ToolRun checked =
        runTool("verify " + manifest() + " --public " + publicKeyText_ + " --platform linux/amd64");
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(
        checked.output.find("linux/amd64: https://updates.example.org/q-0.4.0-linux-amd64.tar.gz"),
        std::string::npos);

    // Flip each byte of each signed value; the SHA-256 letters change case-insensitively,
    // so they are replaced by another digit instead.
    size_t changed = 0;
    for (size_t at = text.find('"'); at < text.find("signature"); ++at) {
        const char c = text[at];
        if (c == '"' || c == '\n' || text.rfind('=', at) < text.rfind('\n', at)) continue;
        std::string tampered = text;
        tampered[at] = (c >= '0' && c <= '8') ? static_cast<char>(c + 1) : (c == '9' ? '0' : 'Q');
        EXPECT_FALSE(verifyWithLibrary(tampered)) << "byte " << at << " of\n" << tampered;
        ++changed;
    }
    EXPECT_GT(changed, 200u);

    writeAll(manifest(), text + "\n# a comment added later\n");
    EXPECT_EQ(runTool("verify " + manifest() + " --public " + publicKeyText_).exitCode, 0);
    const size_t version = text.find("\"0.4.0\"");
    writeAll(manifest(), text.substr(0, version) + "\"0.4.1\"" + text.substr(version + 7));
    const ToolRun forged = runTool("verify " + manifest() + " --public " + publicKeyText_);
    EXPECT_EQ(forged.exitCode, 1);
    EXPECT_NE(forged.output.find("update manifest signature verification failed"),
              std::string::npos);
}

TEST_F(ReleaseTool, SigningAgainReplacesTheSignatureLine) {
    writeAll(manifest(), kUnsignedManifest + "signature = \"old\"\n");
    ASSERT_EQ(runTool("sign " + manifest() + " --key " + key()).exitCode, 0);
    const std::string text = readAll(manifest());
    EXPECT_EQ(text.find("\"old\""), std::string::npos);
    EXPECT_EQ(text.find("signature"), text.rfind("signature"));
    EXPECT_TRUE(verifyWithLibrary(text));
}

TEST_F(ReleaseTool, ReportsBadInputAndUsage) {
    writeAll(manifest(), "version = \"0.4.0\"\n");
    const ToolRun incomplete = runTool("sign " + manifest() + " --key " + key());
    EXPECT_EQ(incomplete.exitCode, 1);
    EXPECT_EQ(incomplete.output, "quillet-release: incomplete update manifest\n");
    EXPECT_EQ(readAll(manifest()), "version = \"0.4.0\"\n");

    EXPECT_EQ(runTool("verify " + manifest() + " --public short").output,
              "quillet-release: invalid update public key\n");
    for (std::string_view usage : {"", "keygen", "sign x", "sign x --nokey y", "verify x",
                                   "frobnicate x", "verify x --public k --platform linux"}) {
        EXPECT_EQ(runTool(std::string(usage)).exitCode, 2) << usage;
    }
}

}  // namespace
}  // namespace quillet

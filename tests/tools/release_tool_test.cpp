// quillet-release end to end: a key it makes and a manifest it signs verify with the
// editor's own library, and any change to a signed value breaks the signature.
#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "base/rfc3339.h"
#include "support/temp_dir.h"
#include "update/digest.h"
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
    // A second key pair in the same folder; returns its public key text.
    std::string makeKey(const std::string& name) const {
        const ToolRun made = runTool("keygen " + dir_.file(name));
        return made.output.substr(0, made.output.find('\n'));
    }
    std::string key() const { return dir_.file("release.key"); }
    std::string manifest() const { return dir_.file("latest.toml"); }

    Status verifyWithLibrary(std::string_view text) const {
        const Result<std::string> publicKey = update::ParsePublic(publicKeyText_);
        if (!publicKey) return std::unexpected(publicKey.error());
        const Result<update::Manifest> decoded = update::Decode(text);
        if (!decoded) return std::unexpected(decoded.error());
        // Both what editors before key signatures check and what later ones do.
        if (Status first = update::Verify(*publicKey, *decoded); !first) return first;
        return update::VerifyKeySignatures({&*publicKey, 1}, *decoded);
    }

    TempDir dir_;
    std::string publicKeyText_;
};

TEST_F(ReleaseTool, KeygenWritesAPrivateKeyOnlyOnceAndPrintsThePublicKeyAndItsId) {
    EXPECT_EQ(publicKeyText_.size(), 43u);
    ASSERT_TRUE(update::ParsePublic(publicKeyText_));
    const ToolRun other = runTool("keygen " + dir_.file("other.key"));
    const std::string otherKey = other.output.substr(0, other.output.find('\n'));
    EXPECT_EQ(other.output,
              otherKey + "\nkey id " + update::KeyId(update::ParsePublic(otherKey).value()) + "\n");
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
    EXPECT_EQ(text.find("\nsignature = "), text.rfind("\nsignature = "));
    EXPECT_EQ(text.find("\nsignature_"), text.rfind("\nsignature_"));
    EXPECT_EQ(text.find("expires_at"), text.rfind("expires_at"));
    EXPECT_TRUE(verifyWithLibrary(text));
}

// Rotation: one run signs with the old key and the new; the expiry and the package's size
// and SHA-256 are filled in; verify names the keys that signed and the trusted ones found.
TEST_F(ReleaseTool, SignsWithSeveralKeysAnExpiryAndThePackagesFacts) {
    const std::string newKey = makeKey("new.key");
    const std::string strangerKey = makeKey("stranger.key");
    const std::string package = dir_.file("q.tar.gz");
    writeAll(package, std::string(100000, 'q'));
    writeAll(manifest(), kUnsignedManifest);
    const auto before = std::chrono::system_clock::now();
    const ToolRun signedRun =
        runTool("sign " + manifest() + " --key " + key() + " --key " + dir_.file("new.key") +
                " --expires-in 7 --package linux/amd64=" + package);
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.output;
    const update::Manifest signed_ = update::Decode(readAll(manifest())).value();
    EXPECT_EQ(signed_.Sizes.at("linux_amd64"), 100000u);
    EXPECT_EQ(signed_.LinuxAMD64SHA256, update::Sha256Hex(std::string(100000, 'q')));
    const auto expires = parseRfc3339DateTime(signed_.ExpiresAt).value();
    EXPECT_GE(expires, std::chrono::floor<std::chrono::seconds>(before) + std::chrono::days(7));
    EXPECT_LE(expires, std::chrono::system_clock::now() + std::chrono::days(7));
    EXPECT_TRUE(verifyWithLibrary(readAll(manifest())));

    const std::string oldId = update::KeyId(update::ParsePublic(publicKeyText_).value());
    const std::string newId = update::KeyId(update::ParsePublic(newKey).value());
    const ToolRun both = runTool("verify " + manifest() + " --public " + newKey + "," +
                                 strangerKey + " --platform linux/amd64");
    EXPECT_EQ(both.exitCode, 0) << both.output;
    EXPECT_NE(both.output.find("signed by key ids: " + std::min(oldId, newId) + ", " +
                               std::max(oldId, newId) + "\n"),
              std::string::npos)
        << both.output;
    EXPECT_NE(both.output.find("trusted key ids found: " + newId + "\n"), std::string::npos);
    EXPECT_NE(both.output.find(" size 100000\n"), std::string::npos);

    const ToolRun stranger = runTool("verify " + manifest() + " --public " + strangerKey);
    EXPECT_EQ(stranger.exitCode, 1);
    EXPECT_NE(stranger.output.find("update manifest is signed only by unknown keys: "),
              std::string::npos);
}

TEST_F(ReleaseTool, ReportsBadInputAndUsage) {
    writeAll(manifest(), "version = \"0.4.0\"\n");
    const ToolRun incomplete = runTool("sign " + manifest() + " --key " + key());
    EXPECT_EQ(incomplete.exitCode, 1);
    EXPECT_EQ(incomplete.output, "quillet-release: incomplete update manifest\n");
    EXPECT_EQ(readAll(manifest()), "version = \"0.4.0\"\n");

    EXPECT_EQ(runTool("verify " + manifest() + " --public short").output,
              "quillet-release: invalid update public key\n");

    // A value that would put a line feed into the signed text is never signed.
    const std::string twoFaced = std::string(kUnsignedManifest) + "notes = \"a\\nversion=9.9.9\"\n";
    writeAll(manifest(), twoFaced);
    const ToolRun refused = runTool("sign " + manifest() + " --key " + key());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output,
              "quillet-release: update manifest field notes holds a control character\n");
    EXPECT_EQ(readAll(manifest()), twoFaced);
    for (std::string_view usage :
         {"", "keygen", "sign x", "sign x --nokey y", "verify x", "frobnicate x",
          "verify x --public k --platform linux", "sign x --key k --expires-in soon",
          "sign x --key k --package linux-amd64", "sign x --key k --public p"}) {
        EXPECT_EQ(runTool(std::string(usage)).exitCode, 2) << usage;
    }
}

}  // namespace
}  // namespace quillet

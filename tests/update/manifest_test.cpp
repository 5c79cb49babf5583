/*
 * Exercises the update manifest code. Decode turns manifest text into a Manifest, and payload()
 * and signedText() rebuild the exact bytes that the two kinds of signature cover. Verify and
 * VerifyKeySignatures check those signatures against public keys, and Artifact picks one
 * platform's package. Most tests sign test::sampleManifest() with a TestSigner, render it with
 * manifestText and decode it back, so each check runs over a full round trip. The rest feed short
 * literal texts to Decode and compare the exact error message, which decodeError reduces to one
 * string per case.
 */
#include "update/manifest.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "test_signer.h"

namespace quillet::update {
namespace {

using test::manifestText;
using test::sampleManifest;
using test::TestSigner;

// The text without its lines that start with any of `starts`.
std::string withoutLines(std::string_view text, std::initializer_list<std::string_view> starts) {
    // Kept lines are appended whole, newline included, so the result is still manifest text that
    // Decode can read.
    std::string kept;
    while (!text.empty()) {
        // A line runs up to and including its '\n', so line.size() is exactly what remove_prefix
        // drops on the next step.
        const std::string_view line = text.substr(0, text.find('\n') + 1);
        text.remove_prefix(line.size());
        // A line is dropped when it starts with any prefix. With "signature = " the line
        // `signature = "…"` goes, but `signature_0123… = ` stays, because the space in the prefix
        // does not match the underscore.
        if (std::ranges::none_of(starts,
                                 [&](std::string_view start) { return line.starts_with(start); }))
            kept.append(line);
    }
    return kept;
}

// Collapses a decode result to one string so that each case is a single EXPECT_EQ: the error
// message on failure, "(decoded)" on success.
std::string decodeError(std::string_view text) {
    const Result<Manifest> manifest = Decode(text);
    return manifest ? "(decoded)" : manifest.error().message;
}

// Round trip: sign, render as text, decode, then expect every field back unchanged and the
// signature still valid over the decoded copy.
TEST(Decode, ReadsTheElevenFieldsAsWritten) {
    const TestSigner signer;
    const Manifest original = signer.signed_(sampleManifest());
    const Result<Manifest> decoded = Decode(manifestText(original));
    // ASSERT rather than EXPECT, so a failed decode stops before *decoded is dereferenced below.
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, original);
    EXPECT_TRUE(Verify(signer.publicKey(), *decoded));
}

// Each required field is in turn left out or given an empty value, and every such case yields the
// same generic message.
TEST(Decode, RequiresVersionTimeAndSignature) {
    const std::string base =
        "version = \"0.4.0\"\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"x\"\n";
    EXPECT_EQ(decodeError(base), "(decoded)");
    EXPECT_EQ(decodeError("version = \"0.4.0\"\npublished_at = \"2025-03-01T09:30:00Z\"\n"),
              "incomplete update manifest");
    EXPECT_EQ(
        decodeError("version = \"\"\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"x\"\n"),
        "incomplete update manifest");
    // Here both published_at and signature are absent.
    EXPECT_EQ(decodeError("version = \"1\"\nsignature = \"x\"\n"), "incomplete update manifest");
    EXPECT_EQ(
        decodeError(
            "version = \"0.4.0\"\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"\"\n"),
        "incomplete update manifest");
    // A key given twice could be read two ways.
    EXPECT_EQ(decodeError(base + "version = \"9.9.9\"\n"), "line 4: duplicate key version");
    // Bare values are the reader's business: a bare integer version is text "1".
    EXPECT_EQ(
        decodeError("version = 1\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"x\"\n"),
        "(decoded)");
}

// Each stamp is refused: an impossible date, a space instead of 'T', lower-case 't' and 'z', and
// free text. So published_at must be strict RFC 3339 with upper-case separators.
TEST(Decode, ChecksTheTimeStamp) {
    for (std::string_view stamp :
         {"2025-02-30T00:00:00Z", "2025-03-01 09:30:00Z", "2025-03-01t09:30:00z", "yesterday"}) {
        EXPECT_EQ(decodeError("version = \"1.0\"\npublished_at = \"" + std::string(stamp) +
                              "\"\nsignature = \"x\"\n"),
                  "invalid published_at")
            << stamp;
    }
}

TEST(Decode, PassesTheReadersErrorsOn) {
    EXPECT_EQ(decodeError("version = \"1.0\"\nlinux_amd64_url = https://x/y\n"),
              "line 2: unsupported value");
    EXPECT_EQ(decodeError("# comment\n[release]\n"), "line 2: expected key = value");
}

// payload() writes the ten signed fields in a fixed order as key=value lines joined by '\n', with
// no trailing newline. Absent platforms appear with empty values and Signature is left out. The
// SHA-256 is lower-cased, but the URL keeps its case.
TEST(Payload, IsTenLinesRebuiltFromTheFields) {
    Manifest manifest;
    manifest.Version = "0.4.0";
    manifest.PublishedAt = "2025-03-01T09:30:00Z";
    manifest.LinuxAMD64URL = "https://Example.org/Q.tar.gz";
    manifest.LinuxAMD64SHA256 = "ABCDEF";
    manifest.Signature = "ignored";
    EXPECT_EQ(manifest.payload(),
              "version=0.4.0\n"
              "published_at=2025-03-01T09:30:00Z\n"
              "windows_amd64_url=\n"
              "windows_amd64_sha256=\n"
              "windows_arm64_url=\n"
              "windows_arm64_sha256=\n"
              "linux_amd64_url=https://Example.org/Q.tar.gz\n"
              "linux_amd64_sha256=abcdef\n"
              "linux_arm64_url=\n"
              "linux_arm64_sha256=");

    // Lower case replaces bytes that are not UTF-8 and maps beyond ASCII.
    manifest.LinuxAMD64SHA256 = "A\xFF\xC3\x89";
    // The 'A' becomes 'a', the stray byte is replaced, and the multi-byte sequence after it is
    // lower-cased too. The match includes the '\n', so the line must end there.
    EXPECT_NE(manifest.payload().find("linux_amd64_sha256=a\xEF\xBF\xBD\xC3\xA9\n"),
              std::string::npos);
}

// Decode must give the same payload from text that differs in comments, spacing, CRLF endings, key
// order and unknown keys, so the signature depends only on field values.
TEST(Payload, IgnoresCommentsSpacingOrderAndExtraKeys) {
    const TestSigner signer;
    const Manifest original = signer.signed_(sampleManifest());
    // Moves signature and linux_arm64_sha256 to the top with odd spacing and a CRLF. It then
    // appends the rest with those two lines removed, so no key appears twice.
    const std::string rearranged =
        "# release notes: see the site\n"
        "   signature   =   " +
        minitoml::Quote(original.Signature) +
        "  \r\n"
        "linux_arm64_sha256=\"" +
        original.LinuxARM64SHA256 +
        "\"\n"
        "extra_key = true\n\n" +
        withoutLines(manifestText(original), {"signature = ", "linux_arm64_sha256 = "});
    const Result<Manifest> decoded = Decode(rearranged);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->payload(), original.payload());
    EXPECT_TRUE(Verify(signer.publicKey(), *decoded));
}

// Every signed field is altered in turn and each change must break the signature. A signature
// checked against a different key fails with the same message.
TEST(Verify, AnyChangeToASignedFieldFails) {
    const TestSigner signer;
    const Manifest original = signer.signed_(sampleManifest());
    ASSERT_TRUE(Verify(signer.publicKey(), original));

    // Pointers to members let one loop tamper with each field. The list holds the ten fields that
    // payload() covers.
    std::string Manifest::*const fields[] = {
        &Manifest::Version,         &Manifest::PublishedAt,
        &Manifest::WindowsAMD64URL, &Manifest::WindowsAMD64SHA256,
        &Manifest::WindowsARM64URL, &Manifest::WindowsARM64SHA256,
        &Manifest::LinuxAMD64URL,   &Manifest::LinuxAMD64SHA256,
        &Manifest::LinuxARM64URL,   &Manifest::LinuxARM64SHA256};
    for (std::string Manifest::*field : fields) {
        Manifest tampered = original;
        (tampered.*field)[0] ^= 0x01;
        const Status result = Verify(signer.publicKey(), tampered);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "update manifest signature verification failed");
    }

    const TestSigner other;
    EXPECT_EQ(Verify(other.publicKey(), original).error().message,
              "update manifest signature verification failed");
}

// The signer signs the lower-cased payload, so a manifest with upper-case hex still verifies.
// Artifact returns the hex exactly as written.
TEST(Verify, UpperCaseShaValuesAreSignedInLowerCase) {
    const TestSigner signer;
    Manifest manifest = sampleManifest();
    manifest.LinuxAMD64SHA256 = "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789";
    manifest = signer.signed_(manifest);
    EXPECT_TRUE(Verify(signer.publicKey(), manifest));
    EXPECT_EQ(manifest.Artifact("linux", "amd64")->SHA256, manifest.LinuxAMD64SHA256);

    // A signature over the text as written (upper case) is not the signed payload.
    std::string upperPayload = manifest.payload();
    // Finds the lower-cased digest in the payload, writes the upper-case text back over its 64
    // characters and signs that. Verify must reject it because it checks only the lower-cased
    // form.
    const size_t at = upperPayload.find("abcdef0123");
    upperPayload.replace(at, 64, manifest.LinuxAMD64SHA256);
    manifest.Signature = signer.signatureOf(upperPayload);
    EXPECT_FALSE(Verify(signer.publicKey(), manifest));
}

// Verify reports in a fixed order. A bad key wins even when the signature is also bad, then
// malformed base64 comes next, and only then a mismatch.
TEST(Verify, ChecksTheKeyThenTheSignatureEncodingThenTheSignature) {
    const TestSigner signer;
    const Manifest good = signer.signed_(sampleManifest());
    auto withSignature = [&](std::string text) {
        Manifest manifest = good;
        manifest.Signature = std::move(text);
        return manifest;
    };
    // The raw signature bytes, used below to build well-formed base64 of the wrong length: one
    // byte short and one byte long.
    const std::string bytes64 = decodeBase64(good.Signature).value();

    // Dropping the key's first character leaves a key that does not parse, and that error is
    // reported before the bad signature.
    EXPECT_EQ(Verify(signer.publicKey().substr(1), withSignature("bad")).error().message,
              "invalid update public key");
    EXPECT_EQ(Verify("", good).error().message, "invalid update public key");
    // Each is refused as an encoding: extra padding, too few or too many bytes, a leading space,
    // or a character outside base64.
    for (const std::string& bad :
         {good.Signature + "=", good.Signature + "==", encodeBase64(bytes64.substr(1)),
          encodeBase64(bytes64 + "x"), std::string(" ") + good.Signature, std::string("*")}) {
        EXPECT_EQ(Verify(signer.publicKey(), withSignature(bad)).error().message,
                  "invalid update signature")
            << bad;
    }
    // Line breaks inside the signature text are skipped.
    EXPECT_TRUE(Verify(signer.publicKey(), withSignature(good.Signature.substr(0, 40) + "\r\n" +
                                                         good.Signature.substr(40))));
}

// Control characters are refused in any value, whether its key is known or unknown, including
// key-signature fields, and in key names. A line feed inside a value would otherwise give
// payload() an extra line.
TEST(Decode, RefusesAControlCharacterInAnyValue) {
    const std::string base =
        "version = \"0.4.0\"\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"x\"\n";
    const struct {
        std::string line;
        std::string key;
    } cases[] = {
        {"notes = \"a\\nversion=9\"", "notes"},  // line feed
        {"notes = \"a\\rb\"", "notes"},          // carriage return
        {"notes = \"a\\tb\"", "notes"},          // tab
        {"notes = \"a\\u0000b\"", "notes"},      // NUL
        {"notes = \"a\\u007Fb\"", "notes"},      // DEL
        {"notes = \"a\\u0085b\"", "notes"},      // C1 next line
        {"signature_0123456789abcdef = \"a\\nb\"", "signature_0123456789abcdef"},
    };
    // The escapes are decoded by the reader first, so the check sees the real control character
    // and names its key.
    for (const auto& [line, key] : cases) {
        EXPECT_EQ(decodeError(base + line + "\n"),
                  "update manifest field " + key + " holds a control character")
            << line;
    }
    // The same rule applies to a known field, here version.
    EXPECT_EQ(decodeError("version = \"0.4.0\\n\"\npublished_at = \"2025-03-01T09:30:00Z\"\n"
                          "signature = \"x\"\n"),
              "update manifest field version holds a control character");
    // The tab here is a real byte inside the key name, not an escape.
    EXPECT_EQ(decodeError(base + "no\ttes = \"x\"\n"),
              "update manifest has a field name with a control character");
    // Beyond the controls, any character is text.
    EXPECT_EQ(decodeError(base + "notes = \"caf\u00e9 \\u00A0 \\u2028\"\n"), "(decoded)");
}

// Decode sorts the extra keys. expires_at goes to ExpiresAt, and <platform>_size for a known
// platform goes to Sizes, whether bare or quoted. signature_<id> goes to KeySignatures under the
// id, and the rest goes to OtherFields as text. mac_size names no known platform, so it stays in
// OtherFields, while signature_v3 lands in no map at all.
TEST(Decode, ReadsTheExpirySizesKeySignaturesAndFieldsItDoesNotKnow) {
    const std::string text =
        "version = \"0.4.0\"\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"x\"\n"
        "expires_at = \"2025-04-01T00:00:00Z\"\nlinux_amd64_size = 1234\n"
        "windows_arm64_size = \"0\"\nmac_size = 5\nnotes = \"hi\"\n"
        "signature_0123456789abcdef = \"s1\"\nsignature_v3 = \"other\"\n";
    const Manifest manifest = Decode(text).value();
    EXPECT_EQ(manifest.ExpiresAt, "2025-04-01T00:00:00Z");
    EXPECT_EQ(manifest.Sizes, (std::map<std::string, uint64_t, std::less<>>{{"linux_amd64", 1234},
                                                                            {"windows_arm64", 0}}));
    EXPECT_EQ(manifest.OtherFields, (std::map<std::string, std::string, std::less<>>{
                                        {"mac_size", "5"}, {"notes", "hi"}}));
    EXPECT_EQ(manifest.KeySignatures,
              (std::map<std::string, std::string, std::less<>>{{"0123456789abcdef", "s1"}}));

    const std::string base =
        "version = \"0.4.0\"\npublished_at = \"2025-03-01T09:30:00Z\"\nsignature = \"x\"\n";
    // A size must be a non-negative integer that fits in uint64_t. A unit suffix is refused, and
    // so are twenty nines (about 1e20, above the 2^64−1 ≈ 1.8e19 maximum).
    for (std::string_view bad : {"linux_amd64_size = -1", "linux_amd64_size = \"1k\"",
                                 "linux_amd64_size = \"99999999999999999999\""}) {
        EXPECT_EQ(decodeError(base + std::string(bad) + "\n"), "invalid linux_amd64_size") << bad;
    }
    EXPECT_EQ(decodeError(base + "expires_at = \"soon\"\n"), "invalid expires_at");
}

// signedText() is a fixed header line followed by every field except Signature and KeySignatures,
// as key=value lines sorted by key, each ending in '\n'. Empty fields such as the cleared
// windows_arm64 pair are left out, other fields mix into the same order, and sizes are decimal
// text.
TEST(SignedText, CoversEveryFieldButTheSignaturesInKeyOrder) {
    Manifest manifest = test::sampleManifest();
    manifest.WindowsARM64URL.clear();
    manifest.WindowsARM64SHA256.clear();
    manifest.LinuxAMD64SHA256 = "ABCDEF";
    manifest.Sizes = {{"linux_amd64", 42}};
    manifest.OtherFields = {{"notes", "a = b"}};
    manifest.Signature = "ignored";
    manifest.KeySignatures = {{"0123456789abcdef", "ignored"}};
    EXPECT_EQ(manifest.signedText(),
              "quillet update manifest, key-signed\n"
              "expires_at=2027-01-01T00:00:00Z\n"
              "linux_amd64_sha256=abcdef\n"
              "linux_amd64_size=42\n"
              "linux_amd64_url=" +
                  manifest.LinuxAMD64URL +
                  "\n"
                  "linux_arm64_sha256=" +
                  manifest.LinuxARM64SHA256 +
                  "\n"
                  "linux_arm64_url=" +
                  manifest.LinuxARM64URL +
                  "\n"
                  "notes=a = b\n"
                  "published_at=2026-12-01T10:00:00Z\n"
                  "version=0.4.0\n"
                  "windows_amd64_sha256=" +
                  manifest.WindowsAMD64SHA256 +
                  "\n"
                  "windows_amd64_url=" +
                  manifest.WindowsAMD64URL + "\n");
}

// One manifest serves editors before key signatures (the signature line) and after.
TEST(VerifyKeySignatures, AManifestSignedBothWaysVerifiesBothWaysAndEveryFieldCounts) {
    // A manifest carrying both the signature field and key signatures decodes back equal and
    // passes both checks with the same key.
    const TestSigner signer;
    Manifest original = test::sampleManifest();
    original.Sizes = {{"linux_amd64", 42}};
    original.OtherFields = {{"notes", "hello"}};
    original = signer.signed_(original);
    const Manifest decoded = Decode(test::manifestText(original)).value();
    ASSERT_EQ(decoded, original);
    EXPECT_TRUE(Verify(signer.publicKey(), decoded));
    const std::vector<std::string> trusted = {signer.publicKey()};
    EXPECT_TRUE(VerifyKeySignatures(trusted, decoded));

    // The fields only key signatures cover.
    const std::vector<std::function<void(Manifest&)>> changes = {
        [](Manifest& m) { m.ExpiresAt = "2099-01-01T00:00:00Z"; },
        [](Manifest& m) { m.Sizes["linux_amd64"] = 43; },
        [](Manifest& m) { m.Sizes["linux_arm64"] = 1; },
        [](Manifest& m) { m.OtherFields["notes"] = "hellO"; },
        [](Manifest& m) { m.OtherFields["added"] = "x"; },
        [](Manifest& m) { m.Version = "0.4.1"; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        Manifest tampered = decoded;
        changes[i](tampered);
        EXPECT_EQ(VerifyKeySignatures(trusted, tampered).error().message,
                  "update manifest signature verification failed")
            << i;
    }

    // A key signature that is not base64 reports an encoding error rather than a mismatch.
    Manifest badEncoding = decoded;
    badEncoding.KeySignatures.begin()->second = "*";
    EXPECT_EQ(VerifyKeySignatures(trusted, badEncoding).error().message,
              "invalid update signature");
}

// Keys are separated by commas, with optional spaces. An empty entry at either end or between two
// commas, or an empty text, refuses the whole list.
TEST(ParsePublicKeys, TakesOneKeyOrSeveralSeparatedByCommas) {
    const TestSigner a;
    const TestSigner b;
    EXPECT_EQ(ParsePublicKeys(a.publicKeyText()).value(), std::vector{a.publicKey()});
    EXPECT_EQ(ParsePublicKeys(a.publicKeyText() + ", " + b.publicKeyText()).value(),
              (std::vector{a.publicKey(), b.publicKey()}));
    for (const std::string& bad : {a.publicKeyText() + ",", "," + a.publicKeyText(),
                                   a.publicKeyText() + ",," + b.publicKeyText(), std::string()}) {
        EXPECT_EQ(ParsePublicKeys(bad).error().message, "invalid update public key") << bad;
    }
}

TEST(KeyId, IsTheFirstEightBytesOfTheKeysSha256InHex) {
    // SHA-256 of 32 zero bytes is 66687aad f862bd77 6c8fc18b 8e9f8e20 ...
    EXPECT_EQ(KeyId(std::string(32, '\0')), "66687aadf862bd77");
}

// A public key is 43 unpadded base64 characters, which is 32 bytes. Surrounding whitespace is
// trimmed, including the leading multi-byte sequence here, but padding, a wrong length, empty text
// and a space inside are refused.
TEST(ParsePublic, TakesFortyThreeBase64Characters) {
    const TestSigner signer;
    const std::string text = signer.publicKeyText();
    ASSERT_EQ(text.size(), 43u);
    EXPECT_EQ(ParsePublic(text).value(), signer.publicKey());
    EXPECT_EQ(ParsePublic("  " + text + " \n").value(), signer.publicKey());
    EXPECT_EQ(ParsePublic("\xE3\x80\x80" + text).value(), signer.publicKey());
    for (const std::string& bad : {text + "=", text.substr(1), text + "AAAA", std::string(""),
                                   text.substr(0, 20) + " " + text.substr(20)}) {
        const Result<std::string> key = ParsePublic(bad);
        ASSERT_FALSE(key) << bad;
        EXPECT_EQ(key.error().message, "invalid update public key");
    }
}

// Artifact maps an (os, arch) pair to that platform's URL and SHA-256.
TEST(Artifact, PicksThePlatformsPackage) {
    const Manifest manifest = sampleManifest();
    EXPECT_EQ(manifest.Artifact("linux", "amd64").value(),
              (update::Artifact{manifest.LinuxAMD64URL, manifest.LinuxAMD64SHA256}));
    EXPECT_EQ(manifest.Artifact("linux", "arm64")->URL, manifest.LinuxARM64URL);
    EXPECT_EQ(manifest.Artifact("windows", "amd64")->URL, manifest.WindowsAMD64URL);
    EXPECT_EQ(manifest.Artifact("windows", "arm64")->SHA256, manifest.WindowsARM64SHA256);
}

// Names match exactly, so "Linux" and "x86_64" are unknown. An empty URL or SHA-256 means the
// package is not published. A SHA-256 must be exactly 64 hex digits, so 63, 65, a 'g' or a
// trailing space is refused.
TEST(Artifact, ReportsUnknownUnpublishedAndMalformedPackages) {
    Manifest manifest = sampleManifest();
    EXPECT_EQ(manifest.Artifact("darwin", "amd64").error().message,
              "no update artifact for darwin/amd64");
    EXPECT_EQ(manifest.Artifact("Linux", "amd64").error().message,
              "no update artifact for Linux/amd64");
    EXPECT_EQ(manifest.Artifact("linux", "x86_64").error().message,
              "no update artifact for linux/x86_64");

    manifest.LinuxAMD64SHA256.clear();
    EXPECT_EQ(manifest.Artifact("linux", "amd64").error().message,
              "update artifact is not published for linux/amd64");
    manifest = sampleManifest();
    manifest.LinuxAMD64URL.clear();
    EXPECT_EQ(manifest.Artifact("linux", "amd64").error().message,
              "update artifact is not published for linux/amd64");

    for (const std::string& sha : {std::string(63, 'a'), std::string(65, 'a'),
                                   std::string(63, 'a') + "g", std::string(63, 'a') + " "}) {
        manifest = sampleManifest();
        manifest.LinuxAMD64SHA256 = sha;
        EXPECT_EQ(manifest.Artifact("linux", "amd64").error().message, "invalid artifact SHA-256");
    }
}

}  // namespace
}  // namespace quillet::update

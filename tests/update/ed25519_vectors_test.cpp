// Ed25519 against published vectors: RFC 8032 section 7.1 and Project Wycheproof.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <gtest/gtest.h>

#include "update/ed25519.h"

namespace quillet::update {
namespace {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::filesystem::path testDataFolder() {
    const char* source = std::getenv("QUILLET_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / ".." / "shared" / "testdata";
}

struct Vector {
    std::string_view publicKey;
    std::string_view message;
    std::string_view signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
constexpr Vector kRfc8032[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e0652249015"
     "55fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
     "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
     "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

TEST(Ed25519, Rfc8032VectorsVerifyAndFailWhenChanged) {
    for (const Vector& vector : kRfc8032) {
        const std::string key = fromHex(vector.publicKey);
        const std::string message = fromHex(vector.message);
        std::string signature = fromHex(vector.signature);
        EXPECT_TRUE(verifyEd25519(key, signature, message)) << vector.publicKey;
        EXPECT_FALSE(verifyEd25519(key, signature, message + "x"));
        signature[10] ^= 0x40;
        EXPECT_FALSE(verifyEd25519(key, signature, message));
    }
}

TEST(Ed25519, Rfc8032FileVectorsVerify) {
    const std::filesystem::path file = testDataFolder() / "rfc8032_ed25519.tsv";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shared test data at " << file;
    std::ifstream in(file);
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        std::vector<std::string> columns;
        std::stringstream fields(line);
        for (std::string column; std::getline(fields, column, '\t');)
            columns.push_back(column);
        columns.resize(5);
        EXPECT_TRUE(verifyEd25519(fromHex(columns[2]), fromHex(columns[4]), fromHex(columns[3])))
            << columns[0];
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(Ed25519, EveryWycheproofCaseGivesTheExpectedResult) {
    const std::filesystem::path file = testDataFolder() / "wycheproof_ed25519_test.json";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shared test data at " << file;
    std::ifstream in(file);
    const nlohmann::json suite = nlohmann::json::parse(in);
    int cases = 0;
    for (const auto& group : suite.at("testGroups")) {
        const std::string key = fromHex(group.at("publicKey").at("pk").get<std::string>());
        for (const auto& test : group.at("tests")) {
            const bool expected = test.at("result").get<std::string>() == "valid";
            const bool actual = verifyEd25519(key, fromHex(test.at("sig").get<std::string>()),
                                              fromHex(test.at("msg").get<std::string>()));
            EXPECT_EQ(actual, expected) << "tcId " << test.at("tcId") << ": " << test.at("comment");
            ++cases;
        }
    }
    EXPECT_EQ(cases, suite.at("numberOfTests").get<int>());
}

// Keys whose encoding RFC 8032 refuses to decode: y of p or more, or x = 0 with the sign
// bit set. The signature (R = identity, S = 0) would satisfy the equation for such keys.
TEST(Ed25519, NonCanonicalKeyEncodingsAreRefused) {
    const std::string identitySignature =
        fromHex("01" + std::string(62, '0') + std::string(64, '0'));
    const std::string_view keys[] = {
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // y = p
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // y = p + 1
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // y = 2^255 - 1
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",  // y = p, sign set
        "0100000000000000000000000000000000000000000000000000000000000080",  // y = 1, sign set
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",  // y = -1, sign set
    };
    for (std::string_view key : keys) {
        for (std::string_view message : {"", "update manifest"}) {
            EXPECT_FALSE(verifyEd25519(fromHex(key), identitySignature, message)) << key;
        }
    }
}

}  // namespace
}  // namespace quillet::update

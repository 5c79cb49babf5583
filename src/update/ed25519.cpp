#include "update/ed25519.h"

#include <array>
#include <memory>

#include <openssl/evp.h>

namespace quillet::update {

namespace {

// RFC 8032 decoding refuses two key encodings that OpenSSL 3.0 accepts: a y coordinate
// of p = 2^255 - 19 or more, and x = 0 (y = 1 or y = p - 1) with the sign bit set.
bool isCanonicalPoint(std::string_view key) {
    std::array<unsigned char, kEd25519KeySize> y;
    for (size_t i = 0; i < kEd25519KeySize; ++i)
        y[i] = static_cast<unsigned char>(key[i]);
    const bool signBit = (y[31] & 0x80) != 0;
    y[31] &= 0x7F;

    // p - 1 in little-endian bytes: EC FF .. FF 7F.
    bool upperBytesAllOnes = y[31] == 0x7F;
    for (size_t i = 1; i < 31 && upperBytesAllOnes; ++i)
        upperBytesAllOnes = y[i] == 0xFF;
    if (upperBytesAllOnes && y[0] >= 0xED) return false;  // y >= p
    const bool yIsMinusOne = upperBytesAllOnes && y[0] == 0xEC;

    bool yIsOne = y[0] == 1;
    for (size_t i = 1; i < kEd25519KeySize && yIsOne; ++i)
        yIsOne = y[i] == 0;
    return !(signBit && (yIsOne || yIsMinusOne));
}

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

bool verifyEd25519(std::string_view key, std::string_view signature, std::string_view message) {
    if (key.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize ||
        !isCanonicalPoint(key)) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, PkeyFree> publicKey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()), key.size()));
    if (!publicKey) return false;
    const std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) {
        return false;
    }
    // Anything but exactly 1 (0 for a bad signature, negative for an error) is a failure.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

}  // namespace quillet::update

/*
 * Wraps OpenSSL's EVP interface for Ed25519: making a key pair, reading a PEM private key, taking
 * its raw public key and signing a message. The deleter structs let `std::unique_ptr` own each
 * OpenSSL object, so each early return frees what was made before it. `publicKeyOf` and `sign`
 * both start from `readPrivateKey`, which parses the PEM text again on every call; nothing is kept
 * between calls. Failures come back as `Result` errors through `fail`, not through OpenSSL's error
 * queue.
 */
#include "release/signing.h"

#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace quillet::release {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct MdContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The memory BIO reads the PEM text in place, and its length is narrowed to `int` for OpenSSL. Any
// key type other than Ed25519 is refused here, so `sign` can count on its fixed 64-byte signature
// buffer.
Result<Pkey> readPrivateKey(std::string_view pem) {
    const std::unique_ptr<BIO, BioFree> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        return fail("not an Ed25519 private key in PEM form");
    }
    return key;
}

Result<std::string> rawPublicKey(EVP_PKEY* key) {
    // An Ed25519 public key is 32 bytes. `length` goes in as the buffer size and comes back as the
    // size written, and any other result counts as failure.
    std::string raw(32, '\0');
    size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) !=
            1 ||
        length != raw.size()) {
        return fail("cannot read the public key");
    }
    return raw;
}

}  // namespace

Result<KeyPair> generateKeyPair() {
    const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* generated = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
        EVP_PKEY_keygen(context.get(), &generated) != 1) {
        return fail("key generation failed");
    }
    // The key is wrapped only after generation succeeds, so the encoding failures below still free
    // it.
    const Pkey key(generated);

    const std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // The null cipher and passphrase arguments write the key unencrypted, as PKCS #8 PEM.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                         nullptr) != 1) {
        return fail("cannot encode the private key");
    }
    char* data = nullptr;
    // `data` points into the BIO's own buffer, which is freed with `bio`, so it is copied into a
    // `std::string` before the function returns.
    const long length = BIO_get_mem_data(bio.get(), &data);
    Result<std::string> publicKey = rawPublicKey(key.get());
    if (!publicKey) return std::unexpected(publicKey.error());
    return KeyPair{std::string(data, static_cast<size_t>(length)), std::move(*publicKey)};
}

Result<std::string> publicKeyOf(std::string_view privateKeyPem) {
    const Result<Pkey> key = readPrivateKey(privateKeyPem);
    if (!key) return std::unexpected(key.error());
    return rawPublicKey(key->get());
}

Result<std::string> sign(std::string_view privateKeyPem, std::string_view message) {
    const Result<Pkey> key = readPrivateKey(privateKeyPem);
    if (!key) return std::unexpected(key.error());
    const std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
    std::string signature(64, '\0');
    size_t length = signature.size();
    // Ed25519 is used only in one-shot mode: the digest argument to `EVP_DigestSignInit` stays
    // null, and the whole message goes to a single `EVP_DigestSign` call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key->get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1 ||
        length != signature.size()) {
        return fail("signing failed");
    }
    return signature;
}

}  // namespace quillet::release

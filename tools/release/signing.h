#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

// Ed25519 keys and signatures for the release tooling. The private key stays in PKCS #8
// PEM form, which OpenSSL's own tools read too.
namespace quillet::release {

struct KeyPair {
    std::string privateKeyPem;
    std::string publicKey;  // the 32 raw bytes
};

Result<KeyPair> generateKeyPair();

// The 32-byte public key of a PEM private key.
Result<std::string> publicKeyOf(std::string_view privateKeyPem);

// The 64-byte signature of `message` (plain Ed25519, no context, no pre-hashing).
Result<std::string> sign(std::string_view privateKeyPem, std::string_view message);

}  // namespace quillet::release

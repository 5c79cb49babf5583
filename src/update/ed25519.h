#pragma once

#include <cstddef>
#include <string_view>

namespace quillet::update {

inline constexpr size_t kEd25519KeySize = 32;
inline constexpr size_t kEd25519SignatureSize = 64;

// Plain Ed25519 (RFC 8032: no context, no pre-hashing). Keys whose encoding RFC 8032
// refuses to decode are refused here too, although OpenSSL 3.0 takes some of them.
bool verifyEd25519(std::string_view publicKey, std::string_view signature,
                   std::string_view message);

}  // namespace quillet::update

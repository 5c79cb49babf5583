#pragma once

#include <memory>
#include <string>
#include <string_view>

// SHA-256, of bytes at once or of a stream of them, written as lower-case hex.
namespace quillet::update {

std::string Sha256Hex(std::string_view bytes);

// The digest of bytes given piece by piece, as a download arrives.
class Sha256Stream {
  public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added; the stream is spent.
    std::string hex();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace quillet::update

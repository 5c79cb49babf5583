// Decode and Verify must never crash and must fail only with their documented messages.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "update/manifest.h"

namespace {

bool isDecodeError(const std::string& message) {
    static const std::regex kReaderError(
        "line [1-9][0-9]*: (expected key = value|invalid syntax|unsupported value)");
    return message == "incomplete update manifest" || message == "invalid published_at" ||
           message == "line too long: more than 65535 bytes" ||
           std::regex_match(message, kReaderError);
}

bool isVerifyError(const std::string& message) {
    return message == "invalid update signature" ||
           message == "update manifest signature verification failed";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet::update;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quillet::Result<Manifest> manifest = Decode(text);
    if (!manifest) {
        if (!isDecodeError(manifest.error().message)) std::abort();
        return 0;
    }
    if (manifest->Version.empty() || manifest->PublishedAt.empty() || manifest->Signature.empty()) {
        std::abort();
    }
    const std::string key(32, '\x42');
    const quillet::Status verified = Verify(key, *manifest);
    if (verified || !isVerifyError(verified.error().message)) std::abort();
    (void)manifest->Artifact("linux", "amd64");
    return 0;
}

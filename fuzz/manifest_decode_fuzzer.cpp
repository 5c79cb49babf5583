// Decode and both kinds of verification must never crash and must fail only with their
// documented messages; a decoded manifest's signed text has one line per signed field.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "update/manifest.h"

namespace {

bool isDecodeError(const std::string& message) {
    // The statics are compiled once and reused for every input; regex_match must cover the whole
    // message, and a line number cannot be 0 or start with 0.
    static const std::regex kReaderError(
        "line [1-9][0-9]*: (expected key = value|invalid syntax|unsupported value|duplicate key "
        "[\\s\\S]*)");
    // [\s\S]* matches any characters, line breaks included, which ECMAScript's . would not.
    static const std::regex kFieldError(
        "update manifest field [\\s\\S]* holds a control character|invalid "
        "(windows|linux)_(amd64|arm64)_size");
    return message == "incomplete update manifest" || message == "invalid published_at" ||
           message == "update manifest has a field name with a control character" ||
           message == "invalid expires_at" || message == "line too long: more than 65535 bytes" ||
           std::regex_match(message, kReaderError) || std::regex_match(message, kFieldError);
}

bool isVerifyError(const std::string& message) {
    return message == "invalid update signature" ||
           message == "update manifest signature verification failed" ||
           message == "update manifest has no key signature" ||
           message.starts_with("update manifest is signed only by unknown keys: ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet::update;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quillet::Result<Manifest> manifest = Decode(text);
    if (!manifest) {
        // A failed decode passes only when its message is one of the documented ones.
        if (!isDecodeError(manifest.error().message)) std::abort();
        return 0;
    }
    // A decoded manifest must have all three of these fields set.
    if (manifest->Version.empty() || manifest->PublishedAt.empty() || manifest->Signature.empty()) {
        std::abort();
    }
    // The fuzzer aborts if either check succeeds with this fixed 32-byte key, or fails with an
    // undocumented message; the Artifact call after them need only return.
    const std::string key(32, '\x42');
    const quillet::Status verified = Verify(key, *manifest);
    if (verified || !isVerifyError(verified.error().message)) std::abort();
    const std::vector<std::string> keys = {key};
    const quillet::Status keySigned = VerifyKeySignatures(keys, *manifest);
    if (keySigned || !isVerifyError(keySigned.error().message)) std::abort();
    (void)manifest->Artifact("linux", "amd64");

    // No value can add a line: one for the format, one per field that is not empty.
    const std::string signedText = manifest->signedText();
    // Each optional field below adds one line when it is set.
    size_t fields = 2;  // version and published_at are never empty
    for (const std::string* value :
         {&manifest->ExpiresAt, &manifest->WindowsAMD64URL, &manifest->WindowsAMD64SHA256,
          &manifest->WindowsARM64URL, &manifest->WindowsARM64SHA256, &manifest->LinuxAMD64URL,
          &manifest->LinuxAMD64SHA256, &manifest->LinuxARM64URL, &manifest->LinuxARM64SHA256}) {
        if (!value->empty()) ++fields;
    }
    // Each entry of Sizes and of OtherFields adds one more line.
    fields += manifest->Sizes.size() + manifest->OtherFields.size();
    // With expires_at, one URL and its SHA256 set, one size and no other fields, fields is 6 and
    // signedText must hold 7 line feeds.
    if (static_cast<size_t>(std::count(signedText.begin(), signedText.end(), '\n')) != 1 + fields) {
        std::abort();
    }
    return 0;
}

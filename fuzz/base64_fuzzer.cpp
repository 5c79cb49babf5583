// Decoding follows the unpadded rule, and encoding then decoding gives back any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quillet::Base64Alphabet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (Base64Alphabet alphabet : {Base64Alphabet::Standard, Base64Alphabet::UrlSafe}) {
        if (quillet::decodeBase64(quillet::encodeBase64(input, alphabet), alphabet) != input)
            std::abort();

        const std::optional<std::string> decoded = quillet::decodeBase64(input, alphabet);
        if (!decoded) continue;
        std::string letters;
        for (char c : input) {
            if (c != '\n' && c != '\r') letters.push_back(c);
        }
        // Three bytes for every four letters, and one or two for a last group of two or three.
        if (letters.size() % 4 == 1 || decoded->size() != letters.size() * 3 / 4) std::abort();
        if (quillet::encodeBase64(*decoded, alphabet).size() != letters.size()) std::abort();
    }
    return 0;
}

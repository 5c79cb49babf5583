// ReplaceAll and FindNext against plain byte-by-byte references.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textops/textops.h"

namespace {

quillet::textops::ReplaceAllResult naiveReplaceAll(std::string_view text, std::string_view needle,
                                                   std::string_view replacement) {
    // An empty needle leaves the text unchanged with no matches.
    if (needle.empty()) return {std::string(text), 0};
    std::string out;
    int64_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        // Matches are taken leftmost and without overlap: in "aaa" the needle "aa" matches once
        // and the last "a" is copied; near the end substr returns fewer bytes than the needle,
        // which never compare equal.
        if (text.substr(at, needle.size()) == needle) {
            out.append(replacement);
            at += needle.size();
            ++count;
        } else {
            out.push_back(text[at++]);
        }
    }
    return {out, count};
}

// The first match starting at or after from that ends by to, or -1.
int64_t naiveFind(std::string_view text, std::string_view needle, size_t from, size_t to) {
    if (needle.size() > to) return -1;
    for (size_t at = from; at + needle.size() <= to; ++at) {
        if (text.substr(at, needle.size()) == needle) return static_cast<int64_t>(at);
    }
    return -1;
}

}  // namespace

// Input: needle length, replacement length, start byte, then needle, replacement and text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    // Each length is its byte modulo 40, capped by the bytes left: a first byte of 45 with 10
    // bytes left gives 5.
    const size_t needleLength = std::min<size_t>(data[0] % 40, rest.size());
    const std::string_view needle = rest.substr(0, needleLength);
    rest.remove_prefix(needleLength);
    const size_t replacementLength = std::min<size_t>(data[1] % 40, rest.size());
    const std::string_view replacement = rest.substr(0, replacementLength);
    const std::string_view text = rest.substr(replacementLength);

    const auto result = quillet::textops::ReplaceAll(text, needle, replacement);
    const auto expected = naiveReplaceAll(text, needle, replacement);
    if (result.text != expected.text || result.count != expected.count) std::abort();
    std::string joined;
    // The streaming form must give the same bytes, once its pieces are joined, and the same count.
    const int64_t count = quillet::textops::ReplaceAllInto(
        text, needle, replacement, [&joined](std::string_view piece) { joined.append(piece); });
    if (joined != expected.text || count != expected.count) std::abort();
    if (quillet::textops::CountOccurrences(text, needle) != expected.count) std::abort();

    // Starts span -8 to 247, so some are negative or past the end of the text.
    const int64_t start = static_cast<int64_t>(data[2]) - 8;  // some starts out of range
    // The find check is skipped for an empty needle.
    if (!needle.empty()) {
        // An out-of-range start is expected to act as 0.
        const size_t from = start < 0 || start > static_cast<int64_t>(text.size()) ? 0 : start;
        int64_t found = naiveFind(text, needle, from, text.size());
        // With no match from `from` on, the search wraps to the first match ending by from: in
        // "abab" with needle "ab" and start 3, the search from 3 fails and the wrap finds 0.
        if (found < 0 && from > 0) found = naiveFind(text, needle, 0, from);
        if (quillet::textops::FindNext(text, needle, start) != found) std::abort();
    }
    return 0;
}

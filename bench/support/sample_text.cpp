/*
 * Builds benchmark input from a fixed word list. A seeded generator picks each line's length and
 * its words, and words are appended, each followed by a space, until the line reaches that length,
 * and then a line feed ends it. Lines are added until the text reaches the requested size, and the
 * last one is cut at exactly that size.
 */
#include "support/sample_text.h"

#include <array>
#include <random>
#include <string_view>

namespace quillet::bench {

std::string sampleText(size_t size) {
    static constexpr std::array<std::string_view, 24> kWords = {"the",
                                                                "editor",
                                                                "keeps",
                                                                "every",
                                                                "byte",
                                                                "lorem",
                                                                "ipsum",
                                                                "dolor",
                                                                "sit",
                                                                "amet",
                                                                "of",
                                                                "and",
                                                                "file",
                                                                "caf\xC3\xA9",
                                                                "na\xC3\xAFve",
                                                                "\xCE\xA9mega",
                                                                "\xE6\x97\xA5\xE6\x9C\xAC",
                                                                "save",
                                                                "tab",
                                                                "line",
                                                                "text",
                                                                "open",
                                                                "Xenon",
                                                                "{}();"};
    // std::mt19937 with a fixed seed gives the same sequence everywhere, but the standard leaves
    // the distributions' algorithms to the library, so the text repeats exactly only on the same
    // library.
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> word(0, kWords.size() - 1);
    std::uniform_int_distribution<size_t> lineLength(0, 120);
    std::uniform_int_distribution<int> rareWord(0, 999);

    std::string text;
    // A line passes its length by at most one word of up to 6 bytes and its space, plus the line
    // feed; starting below size, the text stays under size + 128, so the buffer never grows.
    text.reserve(size + 128);
    while (text.size() < size) {
        // A length of 0 gives an empty line, a lone line feed.
        const size_t length = lineLength(random);
        const size_t lineStart = text.size();
        while (text.size() - lineStart < length) {
            std::string_view next = kWords[word(random)];
            // The word is kept only when rareWord draws 0, one time in 1000.
            if (next == "Xenon" && rareWord(random) != 0) next = "neon";  // keep 'X' rare
            text.append(next);
            text.push_back(' ');
        }
        text.push_back('\n');
    }
    // Cuts the overshoot of the last line; a size of 0 skips the loop and returns an empty string.
    text.resize(size);
    return text;
}

}  // namespace quillet::bench

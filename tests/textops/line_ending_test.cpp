#include "textops/line_ending.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillet::textops {
namespace {

struct EndingCase {
    std::vector<std::string> pieces;
    std::optional<LineEnding> first;
};

TEST(FirstLineEnding, IsTheFirstLineEndAcrossPieces) {
    const std::vector<EndingCase> cases = {
        {{"no line end"}, std::nullopt},
        {{}, std::nullopt},
        {{"a\nb\r\n"}, LineEnding::Lf},
        {{"a\r\nb\n"}, LineEnding::CrLf},
        {{"a\rb\r\n"}, LineEnding::Cr},
        {{"a\r", "\nb"}, LineEnding::CrLf},  // split between pieces
        {{"a\r", "b\n"}, LineEnding::Cr},
        {{"a\r", "", "\n"}, LineEnding::CrLf},
        {{"ends in\r"}, LineEnding::Cr},
        {{"none", "", "yet", "\r\n", "\n"}, LineEnding::CrLf},
        {{std::string("\0\xFF\n", 3)}, LineEnding::Lf},
    };
    for (const EndingCase& c : cases) {
        FirstLineEnding scanner;
        std::string shown;
        for (const std::string& piece : c.pieces) {
            scanner.feed(piece);
            shown += "[" + piece + "]";
        }
        EXPECT_EQ(scanner.result(), c.first) << shown;
    }
}

}  // namespace
}  // namespace quillet::textops

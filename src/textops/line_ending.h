#pragma once

#include <optional>
#include <string_view>

// The line ending a text uses, judged by its first line end, for the line breaks typed
// into it: a Windows file keeps getting CR LF.
namespace quillet::textops {

enum class LineEnding { Lf, CrLf, Cr };

// Reads a text handed over in consecutive pieces until its first line end is known.
class FirstLineEnding {
  public:
    // Looks at the next piece; nothing more is read once the answer is known.
    void feed(std::string_view piece);

    // The first line end of everything fed, or nothing when there is none. A CR that ends
    // the last piece counts as a lone CR.
    std::optional<LineEnding> result() const;

  private:
    std::optional<LineEnding> found_;
    bool pendingCr_ = false;  // the last piece ended in a CR, which an LF may follow
};

}  // namespace quillet::textops

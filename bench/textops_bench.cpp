// Text operations on 256 MiB of text against plain library primitives over the same bytes.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <string.h>

#include "support/ratio_reporter.h"
#include "support/sample_text.h"
#include "textops/textops.h"

namespace quillet::bench {
namespace {

// A function-local static builds the 256 MiB text once, on first call, and every benchmark reads
// that same string.
const std::string& text() {
    static const std::string sample = sampleText(256 * kMiB);
    return sample;
}

// Absent needles: one starting with a byte that is everywhere in the text, one starting
// with a byte that is rare in it.
constexpr std::string_view kCommonFirst = "eorltsn aeiotn";
// Begins with 'X', which sampleText keeps rare, so positions holding its first byte are few.
constexpr std::string_view kRareFirst = "Xenon ipsum dolorem";
// Present about two million times.
constexpr std::string_view kManyMatches = "lorem";

// Each iteration searches the whole text from byte 0; DoNotOptimize keeps the result from being
// thrown away.
void findNext(benchmark::State& state, std::string_view needle) {
    for (auto _ : state)
        benchmark::DoNotOptimize(textops::FindNext(text(), needle, 0));
}

void memmemSearch(benchmark::State& state, std::string_view needle) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ::memmem(text().data(), text().size(), needle.data(), needle.size()));
    }
}

void stringViewFind(benchmark::State& state, std::string_view needle) {
    for (auto _ : state)
        benchmark::DoNotOptimize(std::string_view(text()).find(needle));
}

BENCHMARK_CAPTURE(findNext, common_first, kCommonFirst);
BENCHMARK_CAPTURE(memmemSearch, common_first, kCommonFirst);
BENCHMARK_CAPTURE(stringViewFind, common_first, kCommonFirst);
BENCHMARK_CAPTURE(findNext, rare_first, kRareFirst);
BENCHMARK_CAPTURE(memmemSearch, rare_first, kRareFirst);
BENCHMARK_CAPTURE(stringViewFind, rare_first, kRareFirst);

void memcpyWarm(benchmark::State& state) {
    // The destination is allocated and zero-filled once before timing, so only the copy into it is
    // measured.
    std::string copy(text().size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text().data(), text().size());
        // ClobberMemory keeps the compiler from dropping the copy as a store nobody reads.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(memcpyWarm);

// A copy into a new string, as any text-producing operation must make.
void copyText(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy;
        // resize_and_overwrite skips zero-filling, so each iteration times a fresh allocation plus
        // the copy.
        copy.resize_and_overwrite(text().size(), [](char* out, size_t) {
            std::memcpy(out, text().data(), text().size());
            return text().size();
        });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(copyText);

void replaceAll(benchmark::State& state) {
    for (auto _ : state) {
        const textops::ReplaceAllResult result =
            textops::ReplaceAll(text(), kManyMatches, "Lorem!");
        // The match count is reported as a counter beside the time.
        state.counters["matches"] = static_cast<double>(result.count);
        benchmark::DoNotOptimize(result.text.data());
    }
}
BENCHMARK(replaceAll);

void rowColumnAtEnd(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            textops::RowColumnAtByte(text(), static_cast<int64_t>(text().size())));
    }
}
BENCHMARK(rowColumnAtEnd);

void memchrLineFeeds(benchmark::State& state) {
    for (auto _ : state) {
        size_t count = 0;
        const char* at = text().data();
        const char* end = at + text().size();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
            ++count;
            // Steps past the line feed just found so memchr moves on.
            ++at;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(memchrLineFeeds);

}  // namespace
}  // namespace quillet::bench

int main(int argc, char** argv) {
    using quillet::bench::RatioReporter;
    // Builds the sample before any timing, so no benchmark pays for it.
    quillet::bench::text();  // generate outside the timings
    RatioReporter reporter;
    // A non-zero status means an unrecognized argument, and no ratios are printed.
    if (const int status = quillet::bench::runWithRatios(argc, argv, reporter)) return status;

    for (std::string_view kind : {"common_first", "rare_first"}) {
        const double memmemTime = reporter.seconds("memmemSearch/" + std::string(kind));
        const double findTime = reporter.seconds("stringViewFind/" + std::string(kind));
        // The anchor is the faster library search; if either was filtered out, its 0 becomes the
        // minimum and printRatio skips the line.
        const double fastest = std::min(memmemTime, findTime);
        reporter.printRatio("FindNext, absent needle, " + std::string(kind),
                            "findNext/" + std::string(kind),
                            memmemTime < findTime ? "memmem" : "string_view::find", fastest, 1.1);
        reporter.printRatio("FindNext, absent needle, " + std::string(kind),
                            "findNext/" + std::string(kind),
                            "memcpy of the same bytes (stretch goal: half its bandwidth)",
                            reporter.seconds("memcpyWarm"), 2.0);
    }
    reporter.printRatio("ReplaceAll, ~2M matches", "replaceAll", "copy into a new string",
                        reporter.seconds("copyText"), 3.0);
    reporter.printRatio("ReplaceAll, ~2M matches", "replaceAll", "memcpy into a warm buffer",
                        reporter.seconds("memcpyWarm"), 3.0);
    // Passes when RowColumnAtByte takes at most twice as long as counting the line feeds with
    // memchr.
    reporter.printRatio("RowColumnAtByte at the end", "rowColumnAtEnd", "memchr line-feed count",
                        reporter.seconds("memchrLineFeeds"), 2.0);
    return 0;
}

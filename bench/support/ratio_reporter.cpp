/*
 * Extends Google Benchmark's console reporter so that a program can compare its benchmarks once
 * they have run. ReportRuns fills a map of seconds per iteration keyed by benchmark name, seconds
 * reads it back, and printRatio prints one verdict line, so the benchmarks must have run before
 * any ratio is printed.
 */
#include "support/ratio_reporter.h"

#include <cstdio>

namespace quillet::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Failed and zero-iteration runs are skipped, which also keeps the division below from
        // dividing by zero.
        if (run.error_occurred || run.iterations == 0) continue;
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        // With repetitions, keep the median; otherwise the single run.
        if (aggregate && run.aggregate_name != "median") continue;
        // A later run of the same name overwrites an earlier one; 5 seconds over 20 iterations
        // store 0.25.
        seconds_[run.run_name.function_name] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
    }
}

double RatioReporter::seconds(std::string_view name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0.0 : found->second;
}

void RatioReporter::printRatio(std::string_view label, std::string_view subject,
                               std::string_view anchorLabel, double anchorSeconds,
                               double target) const {
    const double subjectSeconds = seconds(subject);
    // A benchmark that did not run reads as 0, so its line is left out.
    if (subjectSeconds <= 0 || anchorSeconds <= 0) return;
    const double ratio = subjectSeconds / anchorSeconds;
    // The .* precisions print the string_views by length, as they need not end in a null byte;
    // 0.12 s against 0.10 s prints 1.20x.
    std::printf("%-44.*s %6.2fx %.*s (%.1f ms vs %.1f ms; target <= %.2fx: %s)\n",
                static_cast<int>(label.size()), label.data(), ratio,
                static_cast<int>(anchorLabel.size()), anchorLabel.data(), subjectSeconds * 1e3,
                anchorSeconds * 1e3, target, ratio <= target ? "met" : "NOT MET");
}

int runWithRatios(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nRatios against anchors measured in this run:\n");
    return 0;
}

}  // namespace quillet::bench

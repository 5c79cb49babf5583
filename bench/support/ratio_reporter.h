#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

namespace quillet::bench {

// Prints Google Benchmark's usual table and remembers each benchmark's real time per
// iteration, so that ratios against anchors of the same run can be printed afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds per iteration of a benchmark (its median when repeated), 0 when it did not run.
    double seconds(std::string_view name) const;

    // One line: "<label>: <ratio>x <anchor label> (target <= <target>x)".
    void printRatio(std::string_view label, std::string_view subject, std::string_view anchorLabel,
                    double anchorSeconds, double target) const;

  private:
    std::map<std::string, double, std::less<>> seconds_;
};

// Runs the benchmarks given on the command line (or all) with the reporter.
int runWithRatios(int argc, char** argv, RatioReporter& reporter);

}  // namespace quillet::bench

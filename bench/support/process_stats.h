#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillet::bench {

// The resident set of this process, in bytes.
size_t residentBytes();

// Starts `program` with `environment` added to this process's own and returns the
// milliseconds until it prints its first line; the program is then ended.
double millisecondsToFirstLine(const std::string& program,
                               const std::vector<std::string>& environment);

// The median of at least one value.
double median(std::vector<double> values);

}  // namespace quillet::bench

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillet::bench {

// The resident set of this process, in bytes.
size_t residentBytes();

// The processor time this process has used in all its threads, in milliseconds.
double processorMilliseconds();

struct FirstLine {
    double milliseconds;  // from the start of the program
    std::string text;     // without its line feed
};

// Starts `command` (the program and its arguments) with `environment` added to this
// process's own, waits for the first line it prints (its standard error is discarded),
// then ends it.
FirstLine runUntilFirstLine(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment);

// The median of at least one value.
double median(std::vector<double> values);

}  // namespace quillet::bench

#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

// What every network exchange of the update client is given: when it must be over, and
// how it is checked and stopped.
namespace quillet::update {

using Deadline = std::chrono::steady_clock::time_point;

struct NetworkOptions {
    // Tests only: trust this CA file instead of the system's roots. Production code never
    // sets it, and nothing in the environment can.
    std::string testOnlyCaFile;
    // Ends the exchange early when stop is requested (the editor is closing).
    std::stop_token stop;
};

}  // namespace quillet::update

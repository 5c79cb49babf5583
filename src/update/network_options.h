#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Ends the exchange early when stop is requested (the editor is closing, the user
    // cancelled).
    std::stop_token stop;
    // Told the bytes of the body received so far and how many are announced (0 when
    // unknown), about once a second and whenever data arrives, on the exchange's thread.
    std::function<void(uint64_t received, uint64_t announced)> progress;
};

}  // namespace quillet::update

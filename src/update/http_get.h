#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "update/network_options.h"

// One HTTPS GET through libcurl, bounded by a deadline and a body limit.
namespace quillet::update {

struct HttpResponse {
    int code = 0;
    std::string status;         // "404 Not Found": the code and reason phrase of the final response
    std::string body;           // empty unless the code is 200 and no sink took it
    bool limitReached = false;  // the body had `maxBody` bytes; the rest was not read
    bool sinkRefused = false;   // the sink refused a piece; the rest was not read
};

// Takes the body a piece at a time instead of the response holding it; false stops the
// transfer.
using BodySink = std::function<bool(std::string_view piece)>;

// Follows up to nine redirects, to http or https only. The body is read only for a 200
// response, and only up to `maxBody` bytes. Failures of the exchange carry libcurl's text.
Result<HttpResponse> httpGet(std::string_view url, Deadline deadline, size_t maxBody,
                             const NetworkOptions& options, const BodySink& sink = {});

// Whether the address is an absolute https URL with a host.
bool isHttpsAddress(std::string_view address);

}  // namespace quillet::update

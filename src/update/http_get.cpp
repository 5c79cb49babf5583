#include "update/http_get.h"

#include <algorithm>

#include "update/curl_support.h"

namespace quillet::update {

namespace {

// What the callbacks learn during one transfer.
struct Transfer {
    HttpResponse response;
    size_t maxBody = 0;
    size_t received = 0;  // bytes of the body taken, held or passed to the sink
    const BodySink* sink = nullptr;
    const std::function<void(uint64_t, uint64_t)>* progress = nullptr;
    bool refusedStatus = false;  // a body arrived for a status other than 200
    CURL* handle = nullptr;
    std::stop_token stop;
};

// libcurl calls this about once a second and whenever data moves; non-zero aborts.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.progress && *transfer.progress && transfer.response.code == 200) {
        (*transfer.progress)(static_cast<uint64_t>(std::max<curl_off_t>(now, 0)),
                             static_cast<uint64_t>(std::max<curl_off_t>(total, 0)));
    }
    return transfer.stop.stop_requested() ? 1 : 0;
}

// Each response, redirects included, starts with its status line; the last one wins.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        std::string_view status = line.substr(std::min(line.find(' '), line.size()));
        while (!status.empty() && (status.front() == ' '))
            status.remove_prefix(1);
        while (!status.empty() && (status.back() == '\n' || status.back() == '\r')) {
            status.remove_suffix(1);
        }
        transfer.response.status = std::string(status);
        transfer.response.code = 0;
        for (char c : status.substr(0, 3)) {
            transfer.response.code =
                transfer.response.code * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
        }
    }
    return size * count;
}

// Returning less than was handed over stops the transfer; the flags tell why.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.response.code != 200) {
        transfer.refusedStatus = true;
        return 0;
    }
    const size_t room = transfer.maxBody - transfer.received;
    const std::string_view piece(data, std::min(length, room));
    transfer.received += piece.size();
    if (transfer.sink && *transfer.sink) {
        if (!(*transfer.sink)(piece)) {
            transfer.response.sinkRefused = true;
            return 0;
        }
    } else {
        std::string& body = transfer.response.body;
        if (body.empty()) {
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0)
                body.reserve(std::min(static_cast<size_t>(announced), transfer.maxBody));
        }
        body.append(piece);
    }
    if (transfer.received == transfer.maxBody) {
        transfer.response.limitReached = true;
        return 0;
    }
    return length;
}

}  // namespace

bool isHttpsAddress(std::string_view address) {
    // curl_url reads "https:/path" and "https:///path" as naming the host "path", so the
    // scheme must be followed by "://" and a host before it is asked.
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon, 3) != "://" ||
        address.substr(colon + 3).starts_with('/')) {
        return false;
    }
    const UrlHandle url = parseUrl(std::string(address), 0);
    if (!url) return false;
    const std::optional<std::string> scheme = urlPart(url, CURLUPART_SCHEME, 0);
    const std::optional<std::string> host = urlPart(url, CURLUPART_HOST, 0);
    return scheme == "https" && host && !host->empty();
}

Result<HttpResponse> httpGet(std::string_view url, Deadline deadline, size_t maxBody,
                             const NetworkOptions& options, const BodySink& sink) {
    initialiseCurl();
    const auto remaining =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0) return fail(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));

    const EasyHandle handle(curl_easy_init());
    if (!handle) return fail(curl_easy_strerror(CURLE_FAILED_INIT));
    CURL* curl = handle.get();

    Transfer transfer;
    transfer.maxBody = maxBody;
    transfer.handle = curl;
    transfer.stop = options.stop;
    transfer.sink = &sink;
    transfer.progress = &options.progress;
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string address(url);

    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
    // Ten requests in a row at most, and never to anything but http or https.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 9L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once a request is https, no redirect may drop it to plain http, where anyone on the
    // way could answer in the server's place.
    const bool https = isHttpsAddress(address);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    // HTTP/2 has no reason phrase, and error messages show it.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!options.testOnlyCaFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.testOnlyCaFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }

    const CURLcode result = curl_easy_perform(curl);
    const bool stoppedByUs =
        result == CURLE_WRITE_ERROR &&
        (transfer.refusedStatus || transfer.response.limitReached || transfer.response.sinkRefused);
    if (result != CURLE_OK && !stoppedByUs) {
        return fail(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    }
    if (transfer.response.code != 200) transfer.response.body.clear();
    return std::move(transfer.response);
}

}  // namespace quillet::update

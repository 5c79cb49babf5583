/*
 * Sets libcurl up once and wraps its URL API in owning handles.
 */
#include "update/curl_support.h"

#include <mutex>

namespace quillet::update {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

UrlHandle parseUrl(const std::string& address, unsigned int flags) {
    initialiseCurl();
    UrlHandle url(curl_url());
    if (url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(), flags) != CURLUE_OK) {
        // A URL that fails to parse yields the same empty handle as a failed allocation.
        url.reset();
    }
    return url;
}

std::optional<std::string> urlPart(const UrlHandle& url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(url.get(), part, &text, flags) != CURLUE_OK) return std::nullopt;
    // The part is copied out so that libcurl's own buffer can be released with curl_free.
    std::string copy(text);
    curl_free(text);
    return copy;
}

}  // namespace quillet::update

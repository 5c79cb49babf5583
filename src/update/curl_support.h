#pragma once

#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

// Owning handles and small helpers for libcurl.
namespace quillet::update {

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;

// libcurl's global set-up, done once before the first handle.
void initialiseCurl();

// A URL parsed by libcurl, or nothing when it does not parse with these flags.
UrlHandle parseUrl(const std::string& address, unsigned int flags);

// One part of a parsed URL, or nothing when the URL has no such part.
std::optional<std::string> urlPart(const UrlHandle& url, CURLUPart part, unsigned int flags);

}  // namespace quillet::update

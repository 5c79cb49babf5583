#include "base/utf8.h"
#include "update/curl_support.h"
#include "update/fetch.h"

namespace quillet::update {

namespace {

constexpr std::string_view kFallbackName = "Quillet-update";

// The last element of a slash-separated path: "." for an empty path, "/" for slashes only.
std::string lastElement(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty()) return "/";
    return std::string(path.substr(path.find_last_of('/') + 1));
}

bool hasControlCharacter(std::string_view name) {
    for (size_t at = 0; at < name.size();) {
        const Utf8Step step = decodeUtf8(name, at);
        const char32_t c = step.codePoint;
        if (step.valid && (c < 0x20 || (c >= 0x7F && c <= 0x9F))) return true;
        at += step.length;
    }
    return false;
}

}  // namespace

std::string SuggestedFilename(const update::Artifact& artifact) {
    const UrlHandle url = parseUrl(artifact.URL, CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS);
    if (!url) return std::string(kFallbackName);
    const std::optional<std::string> path = urlPart(url, CURLUPART_PATH, CURLU_URLDECODE);
    if (!path) return std::string(kFallbackName);
    std::string name = lastElement(*path);
    // A name the save dialog could take as a folder step or that hides what it is.
    if (name == "." || name == "/" || name == ".." || hasControlCharacter(name)) {
        return std::string(kFallbackName);
    }
    return name;
}

}  // namespace quillet::update

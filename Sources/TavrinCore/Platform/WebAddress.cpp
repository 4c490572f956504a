#include "TavrinCore/Platform/WebAddress.h"

#include <curl/curl.h>

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tavrin::WebAddress {

namespace {

struct URLDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost" || host == "[::1]" || host == "::1") {
        return true;
    }
    if (host.rfind("127.", 0) != 0) {
        return false;
    }
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

// The address's scheme (in lower case) and host as the transfer library reads them.
std::optional<std::pair<std::string, std::string>> schemeAndHost(std::string_view url) {
    std::unique_ptr<CURLU, URLDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    char* scheme = nullptr;
    char* host = nullptr;
    std::optional<std::pair<std::string, std::string>> parts;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        parts.emplace(scheme, host);
    }
    curl_free(scheme);
    curl_free(host);
    return parts;
}

}  // namespace

bool isAllowed(std::string_view url) {
    const auto parts = schemeAndHost(url);
    return parts && (parts->first == "https" || (parts->first == "http" && isLoopbackHost(parts->second)));
}

bool isSecure(std::string_view url) {
    const auto parts = schemeAndHost(url);
    return parts && parts->first == "https";
}

std::string appendingPath(std::string_view url, std::string_view relativePath) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    QString path = parsed.path(QUrl::FullyEncoded);
    while (path.endsWith('/')) {
        path.chop(1);
    }
    // Put together by hand: a URL parser would decode an encoded "." and let ".." climb out of the path.
    std::string result =
        parsed.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded).toStdString();
    result += path.toStdString() + "/" + std::string(relativePath);
    if (parsed.hasQuery()) {
        result += "?" + parsed.query(QUrl::FullyEncoded).toStdString();
    }
    if (parsed.hasFragment()) {
        result += "#" + parsed.fragment(QUrl::FullyEncoded).toStdString();
    }
    return result;
}

std::string pathSegment(std::string_view text) {
    if (text == "." || text == "..") {
        return text.size() == 1 ? "%2E" : "%2E%2E";
    }
    return QUrl::toPercentEncoding(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), "!$&'()*+,;=:@")
        .toStdString();
}

}  // namespace tavrin::WebAddress

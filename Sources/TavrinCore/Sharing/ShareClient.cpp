#include "TavrinCore/Sharing/ShareClient.h"

#include <QUrl>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/WebAddress.h"
#include "TavrinCore/Sharing/ShareReplyFields.h"

namespace tavrin {

namespace {

constexpr double restTimeoutSeconds = 30;
constexpr double statusTimeoutSeconds = 5;

template <class T>
T decodeReply(const std::string& body) {
    try {
        const JSONTree tree = JSONTree::parse(body);
        return T::decode(JSONDecoder(tree));
    } catch (const std::exception&) {
        throw ShareError::server(200);
    }
}

LinkUsage decodeUsage(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    return {decoder.required<std::int64_t>("usedBytes"), decoder.required<std::int64_t>("quotaBytes"),
            decoder.required<bool>("live")};
}

// The string under "code" of an error body; none when the body is not such an object.
std::optional<std::string> errorCode(std::string_view body) {
    try {
        const JSONTree tree = JSONTree::parse(body);
        const JSONTree* code = tree.find("code");
        if (code != nullptr && code->stringIf() != nullptr) {
            return *code->stringIf();
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool isSuccess(long status) { return status >= 200 && status <= 299; }

std::string linkPath(const std::string& id, std::string_view rest = {}) {
    return "api/links/" + WebAddress::pathSegment(id) + std::string(rest);
}

}  // namespace

ShareClient::ShareClient(std::string endpoint, ShareAuth auth, HTTPSession& session)
    : endpoint_(std::move(endpoint)), auth_(std::move(auth)), session_(&session) {}

ShareClient::ShareClient(std::string endpoint, std::string apiKey, HTTPSession& session)
    : ShareClient(std::move(endpoint), ShareAuth::key(std::move(apiKey)), session) {}

// ---- rules ----

std::optional<ShareError> ShareClient::coded(std::string_view body) {
    const auto code = errorCode(body);
    if (!code) {
        return std::nullopt;
    }
    static const std::pair<std::string_view, ShareError::Case> table[] = {
        {"quota", ShareError::Case::quotaFull},
        {"daily_limit", ShareError::Case::dailyLimit},
        {"email_required", ShareError::Case::emailRequired},
        {"invalid_email", ShareError::Case::invalidEmail},
        {"wrong_code", ShareError::Case::wrongCode},
        {"code_expired", ShareError::Case::codeExpired},
        {"too_many_codes", ShareError::Case::tooManyCodes},
        {"email_unavailable", ShareError::Case::emailUnavailable},
    };
    for (const auto& [text, errorCase] : table) {
        if (*code == text) {
            return ShareError(errorCase);
        }
    }
    return std::nullopt;
}

std::exception_ptr ShareClient::map(const HTTPTransferError& error) {
    switch (error.kind()) {
    case HTTPTransferError::Kind::cancelled:
        return std::make_exception_ptr(ShareCancelled());
    case HTTPTransferError::Kind::network:
        return std::make_exception_ptr(ShareError::offline());
    case HTTPTransferError::Kind::other:
        break;
    }
    return std::make_exception_ptr(error);
}

// ---- building and sending ----

HTTPRequest ShareClient::rest(std::string method, std::string_view relativePath) const {
    HTTPRequest request;
    request.method = std::move(method);
    request.url = WebAddress::appendingPath(endpoint_, relativePath);
    request.timeoutSeconds = restTimeoutSeconds;
    if (auth_.kind == ShareAuth::Kind::key) {
        request.headers.emplace_back("Authorization", "Bearer " + auth_.value);
    } else {
        request.headers.emplace_back("X-Tavrin-Install", auth_.value);
    }
    request.headers.emplace_back("Accept", "application/json");
    return request;
}

HTTPResponse ShareClient::perform(const HTTPRequest& request, std::stop_token stop) const {
    try {
        return session_->perform(request, stop);
    } catch (const HTTPTransferError& error) {
        std::rethrow_exception(map(error));
    }
}

std::string ShareClient::send(const HTTPRequest& request, const ShareError& tooBig, std::stop_token stop) const {
    HTTPResponse response = perform(request, stop);
    if (isSuccess(response.status)) {
        return std::move(response.body);
    }
    if (auto error = coded(response.body)) {
        throw *error;
    }
    if (response.status == 413) {
        throw tooBig;
    }
    if (response.status == 401) {
        throw ShareError::unauthorized();
    }
    throw ShareError::server(response.status);
}

std::string ShareClient::postJSON(std::string_view relativePath, const std::optional<std::string>& deleteToken,
                                  const JSONTree& body, const ShareError& tooBig, std::stop_token stop) const {
    requireFiniteNumbers(body);
    HTTPRequest request = rest("POST", relativePath);
    if (deleteToken) {
        request.headers.emplace_back("X-Delete-Token", *deleteToken);
    }
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = std::make_shared<const std::string>(JSONTree::data(body, false));
    return send(request, tooBig, stop);
}

// ---- operations ----

CreatedLink ShareClient::createLink(const std::string& title, double durationMs, std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["title"] = title;
    body["durationMs"] = durationMs;
    return decodeReply<CreatedLink>(postJSON("api/links", std::nullopt, body, ShareError::tooLong(), stop));
}

CreatedLink ShareClient::createImageLink(const std::string& title, ShareImageFormat format,
                                         std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["title"] = title;
    body["kind"] = "image";
    body["imageType"] = ShareImageFormats::rawValue(format);
    return decodeReply<CreatedLink>(postJSON("api/links", std::nullopt, body, ShareError::imageTooLarge(), stop));
}

UploadURLs ShareClient::requestUploads(const std::string& id, const std::string& deleteToken, std::int64_t width,
                                       std::int64_t height, double durationMs, std::int64_t videoBytes,
                                       std::int64_t thumbnailBytes, std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["width"] = width;
    body["height"] = height;
    body["durationMs"] = durationMs;
    body["videoBytes"] = videoBytes;
    body["thumbnailBytes"] = thumbnailBytes;
    body["parts"] = true;
    return decodeReply<UploadURLs>(postJSON(linkPath(id, "/uploads"), deleteToken, body, ShareError::tooLarge(), stop));
}

ImageUploadURLs ShareClient::requestImageUploads(const std::string& id, const std::string& deleteToken,
                                                 std::int64_t width, std::int64_t height, ShareImageFormat format,
                                                 std::int64_t imageBytes, std::int64_t thumbnailBytes,
                                                 std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["width"] = width;
    body["height"] = height;
    body["imageType"] = ShareImageFormats::rawValue(format);
    body["imageBytes"] = imageBytes;
    body["thumbnailBytes"] = thumbnailBytes;
    return decodeReply<ImageUploadURLs>(
        postJSON(linkPath(id, "/uploads"), deleteToken, body, ShareError::imageTooLarge(), stop));
}

StreamingUpload ShareClient::requestStreamingUpload(const std::string& id, const std::string& deleteToken,
                                                    std::int64_t width, std::int64_t height, double durationMs,
                                                    std::int64_t thumbnailBytes, std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["streaming"] = true;
    body["width"] = width;
    body["height"] = height;
    body["durationMs"] = durationMs;
    body["thumbnailBytes"] = thumbnailBytes;
    return decodeReply<StreamingUpload>(
        postJSON(linkPath(id, "/uploads"), deleteToken, body, ShareError::tooLarge(), stop));
}

std::vector<UploadPart> ShareClient::requestParts(const std::string& id, const std::string& deleteToken,
                                                  const std::vector<std::int64_t>& partNumbers, std::int64_t sentBytes,
                                                  std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    JSONTree numbers = JSONTree::array();
    for (const std::int64_t number : partNumbers) {
        numbers.push_back(number);
    }
    body["partNumbers"] = std::move(numbers);
    body["sentBytes"] = sentBytes;
    struct Parts {
        std::vector<UploadPart> parts;
        static Parts decode(const JSONDecoder& decoder) {
            if (!decoder.tree().isObject()) {
                decoder.typeMismatch("Dictionary");
            }
            const JSONDecoder list = decoder.member("parts");
            if (!list.tree().isArray()) {
                list.typeMismatch("Array");
            }
            Parts result;
            for (std::size_t i = 0; i < list.count(); ++i) {
                result.parts.push_back(UploadPart::decode(list.element(i)));
            }
            return result;
        }
    };
    return decodeReply<Parts>(postJSON(linkPath(id, "/parts"), deleteToken, body, ShareError::tooLarge(), stop)).parts;
}

std::string ShareClient::finalize(const std::string& id, const std::string& deleteToken,
                                  const std::vector<UploadedPart>& parts, const std::optional<FinalizedImage>& image,
                                  std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    if (!parts.empty()) {
        JSONTree list = JSONTree::array();
        for (const UploadedPart& part : parts) {
            JSONTree entry = JSONTree::object();
            entry["partNumber"] = part.partNumber;
            entry["etag"] = part.etag;
            list.push_back(std::move(entry));
        }
        body["parts"] = std::move(list);
    }
    if (image) {
        body["width"] = image->width;
        body["height"] = image->height;
        body["imageBytes"] = image->bytes;
    }
    struct Finalized {
        std::string url;
        static Finalized decode(const JSONDecoder& decoder) {
            if (!decoder.tree().isObject()) {
                decoder.typeMismatch("Dictionary");
            }
            return {ShareReplyFields::url(decoder, "url")};
        }
    };
    return decodeReply<Finalized>(postJSON(linkPath(id, "/finalize"), deleteToken, body, ShareError::tooLarge(), stop))
        .url;
}

void ShareClient::deleteLink(const std::string& id, const std::optional<std::string>& deleteToken,
                             std::stop_token stop) const {
    HTTPRequest request = rest("DELETE", linkPath(id));
    if (deleteToken) {
        request.headers.emplace_back("X-Delete-Token", *deleteToken);
    }
    send(request, ShareError::tooLarge(), stop);
}

bool ShareClient::exists(const std::string& id, std::stop_token stop) const {
    const HTTPResponse response = perform(rest("GET", linkPath(id, "/status")), stop);
    if (isSuccess(response.status)) {
        return true;
    }
    if (response.status == 404 && errorCode(response.body) == "gone") {
        return false;
    }
    throw ShareError::server(response.status);
}

bool ShareClient::supportsStreaming(std::stop_token stop) const {
    try {
        HTTPRequest request = rest("GET", "api/status");
        request.timeoutSeconds = statusTimeoutSeconds;
        const JSONTree reply = JSONTree::parse(send(request, ShareError::tooLarge(), stop));
        const JSONTree* streaming = reply.find("streaming");
        return streaming != nullptr && streaming->boolIf() != nullptr && *streaming->boolIf();
    } catch (...) {
        return false;
    }
}

RemoteLinkPage ShareClient::links(const std::optional<std::string>& cursor, std::stop_token stop) const {
    HTTPRequest request = rest("GET", "api/links");
    if (cursor) {
        QUrl url(QString::fromStdString(request.url));
        if (url.isValid()) {
            url.setQuery("cursor=" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(*cursor))),
                         QUrl::TolerantMode);
            request.url = url.toString(QUrl::FullyEncoded).toStdString();
        }
    }
    return decodeReply<RemoteLinkPage>(send(request, ShareError::tooLarge(), stop));
}

LinkUsage ShareClient::usage(std::stop_token stop) const {
    struct Usage {
        LinkUsage usage;
        static Usage decode(const JSONDecoder& decoder) { return {decodeUsage(decoder)}; }
    };
    return decodeReply<Usage>(send(rest("GET", "api/usage"), ShareError::tooLarge(), stop)).usage;
}

void ShareClient::startEmail(const std::string& email, std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["email"] = email;
    postJSON("api/email/start", std::nullopt, body, ShareError::server(413), stop);
}

void ShareClient::confirmEmail(const std::string& code, std::stop_token stop) const {
    JSONTree body = JSONTree::object();
    body["code"] = code;
    postJSON("api/email/confirm", std::nullopt, body, ShareError::server(413), stop);
}

}  // namespace tavrin

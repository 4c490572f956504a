#include "TavrinCore/Diagnostics/FeedbackUploader.h"

#include <QSettings>

#include <cstdlib>
#include <memory>

#include "TavrinCore/Foundation/UUID.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/WebAddress.h"
#include "TavrinCore/Sharing/HTTPSession.h"

namespace tavrin {

FeedbackUploadError FeedbackUploadError::notConfigured() {
    return {Kind::notConfigured, 0, "This build of Tavrin has nowhere to send reports."};
}

FeedbackUploadError FeedbackUploadError::server(int status) {
    if (status == 429) {
        return {Kind::server, status, "Too many reports from this Mac. Please try again in a minute."};
    }
    return {Kind::server, status,
            "The server didn’t accept the report (error " + std::to_string(status) + "). Try again later."};
}

namespace FeedbackUploader {

namespace {

// A file name as a quoted header value can carry it.
std::string quotable(std::string name) {
    for (char& c : name) {
        if (c == '"' || c == '\r' || c == '\n' || c == '\\') {
            c = '_';
        }
    }
    return name;
}

}  // namespace

std::optional<std::string> endpoint(QSettings& defaults, bool allowsLoopbackHTTPForTests) {
    std::string value;
    if (const char* set = std::getenv("TAVRIN_FEEDBACK_URL")) {
        value = set;
    } else {
        const QVariant stored = defaults.value("TavrinFeedbackURL");
        if (stored.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        value = stored.toString().toStdString();
    }
    if (value.empty() || !WebAddress::isAllowed(value) ||
        (!WebAddress::isSecure(value) && !allowsLoopbackHTTPForTests)) {
        return std::nullopt;
    }
    return value;
}

std::string newBoundary() {
    return "Tavrin-" + UUID::random().string();
}

std::string body(const Submission& submission, const std::string& boundary,
                 const SystemCrashReport::PrivateNames& names) {
    std::map<std::string, std::string> fields = submission.fields;
    fields["kind"] = submission.kind;
    fields["message"] = submission.message;
    fields["email"] = submission.email;

    std::string out;
    for (const auto& [name, value] : fields) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + quotable(name) + "\"\r\n\r\n";
        out += value + "\r\n";
    }
    for (const std::filesystem::path& attachment : submission.attachments) {
        const auto bytes = FileBytes::read(attachment);
        if (!bytes) {
            continue;
        }
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"files\"; filename=\"" +
               quotable(attachment.filename().string()) + "\"\r\n";
        out += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
        out += SystemCrashReport::redactedText(*bytes, names) + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void send(const Submission& submission, QSettings& defaults, const Options& options, std::stop_token stop) {
    const auto address = endpoint(defaults, options.allowsLoopbackHTTPForTests);
    if (!address) {
        throw FeedbackUploadError::notConfigured();
    }
    const std::string boundary = newBoundary();
    HTTPRequest request;
    request.method = "POST";
    request.url = *address;
    request.timeoutSeconds = options.timeoutSeconds;
    const auto version = submission.fields.find("version");
    request.headers = {
        {"Content-Type", "multipart/form-data; boundary=" + boundary},
        {"User-Agent", "Tavrin/" + (version != submission.fields.end() ? version->second : std::string("?"))},
    };
    request.body = std::make_shared<const std::string>(body(submission, boundary, options.names));
    const HTTPResponse response = HTTPSession::shared().perform(request, stop);
    if (response.status < 200 || response.status > 299) {
        throw FeedbackUploadError::server(static_cast<int>(response.status));
    }
}

}  // namespace FeedbackUploader

}  // namespace tavrin

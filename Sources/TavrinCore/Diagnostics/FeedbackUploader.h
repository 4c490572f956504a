#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TavrinCore/Diagnostics/SystemCrashReport.h"
#include "TavrinCore/Foundation/TavrinError.h"

class QSettings;

namespace tavrin {

// The feedback service refused a report, or there is none to send it to.
class FeedbackUploadError : public TavrinError {
public:
    enum class Kind { notConfigured, server };

    static FeedbackUploadError notConfigured();
    // The HTTP status, or 0 when the answer was no HTTP answer.
    static FeedbackUploadError server(int status);

    Kind kind() const noexcept { return kind_; }
    int status() const noexcept { return status_; }

private:
    FeedbackUploadError(Kind kind, int status, std::string message)
        : TavrinError(std::move(message)), kind_(kind), status_(status) {}

    Kind kind_;
    int status_;
};

// Posts one feedback message or crash report to the feedback service as a multipart form.
namespace FeedbackUploader {

struct Submission {
    std::string kind;     // "feedback" or "crash"
    std::string message;  // as typed; may be empty for a crash report
    std::string email;    // trimmed; may be empty
    // "version", "build", "system", and for a crash "crashed_version" and "crash".
    std::map<std::string, std::string> fields;
    // The diagnostic report's files, in order.
    std::vector<std::filesystem::path> attachments;
};

struct Options {
    double timeoutSeconds = 60;
    // For tests alone: accepts an http endpoint on a loopback host besides https ones.
    bool allowsLoopbackHTTPForTests = false;
    // Taken out of every attachment before it is sent.
    SystemCrashReport::PrivateNames names = SystemCrashReport::PrivateNames::ofCurrentUser();
};

// "TAVRIN_FEEDBACK_URL" when it is set (even empty), else the setting "TavrinFeedbackURL"; none when the value is
// empty, isn't an address or isn't https. No endpoint is built into Tavrin.
std::optional<std::string> endpoint(QSettings& defaults, bool allowsLoopbackHTTPForTests = false);

// "Tavrin-" and a new random UUID in upper case.
std::string newBoundary();

// The form: the text fields (the submission's fields with "kind", "message" and "email" set from it) sorted by
// name, then a "files" part per readable attachment, redacted with the names, then the closing line.
std::string body(const Submission& submission, const std::string& boundary,
                 const SystemCrashReport::PrivateNames& names);

// Sends the form. Throws FeedbackUploadError::notConfigured before reading anything when there is no endpoint,
// FeedbackUploadError::server for a status outside 200...299, and HTTPTransferError unchanged when the transfer
// fails, times out (no byte moving for the time-out) or is stopped.
void send(const Submission& submission, QSettings& defaults, const Options& options = {}, std::stop_token stop = {});

}  // namespace FeedbackUploader

}  // namespace tavrin

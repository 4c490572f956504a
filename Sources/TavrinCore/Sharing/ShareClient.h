#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Sharing/CreatedLink.h"
#include "TavrinCore/Sharing/HTTPSession.h"
#include "TavrinCore/Sharing/RemoteLink.h"
#include "TavrinCore/Sharing/ShareError.h"
#include "TavrinCore/Sharing/ShareImageFormat.h"
#include "TavrinCore/Sharing/UploadURLs.h"

namespace tavrin {

class JSONTree;

// How the client identifies itself to the share service on every request.
struct ShareAuth {
    enum class Kind {
        // "Authorization: Bearer " and the API key.
        key,
        // "X-Tavrin-Install" and the install identifier.
        install,
    };
    Kind kind = Kind::install;
    std::string value;

    static ShareAuth key(std::string apiKey) { return {Kind::key, std::move(apiKey)}; }
    static ShareAuth install(std::string identifier) { return {Kind::install, std::move(identifier)}; }
    bool operator==(const ShareAuth&) const = default;
};

// The caller's link storage as the service reports it.
struct LinkUsage {
    std::int64_t usedBytes = 0;
    std::int64_t quotaBytes = 0;
    // Carried with the record; nothing depends on it.
    bool live = false;

    bool operator==(const LinkUsage&) const = default;
};

// The client of the share service: its JSON REST requests below the base address, and the uploads to the pre-signed
// storage addresses its replies hand out. A plain value, copied freely; every operation builds its request anew and
// blocks its calling thread until the answer is in. A stop request cancels the operation with ShareCancelled.
//
// Failures: ShareError for every refusal and network failure; ShareCancelled; HTTPTransferError for a transfer
// failure that is not the network's (a malformed or refused address); FileSystemError for a file to upload that
// can't be read; EncodingError for a request body that can't be written (a number that is not finite).
class ShareClient {
public:
    // Parts uploaded at once by uploadParts.
    static constexpr int concurrentParts = 4;

    // The image fields of a finalize request.
    struct FinalizedImage {
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::int64_t bytes = 0;
    };

    using Progress = std::function<void(double fraction)>;

    ShareClient(std::string endpoint, ShareAuth auth, HTTPSession& session = HTTPSession::shared());
    ShareClient(std::string endpoint, std::string apiKey, HTTPSession& session = HTTPSession::shared());

    // The service's base address; every REST path is appended to it.
    const std::string& endpoint() const { return endpoint_; }

    // ---- REST operations ----

    // 413: tooLong.
    CreatedLink createLink(const std::string& title, double durationMs, std::stop_token stop = {}) const;
    // 413: imageTooLarge.
    CreatedLink createImageLink(const std::string& title, ShareImageFormat format, std::stop_token stop = {}) const;
    // The addresses of a finished video (its parts when the plan is offered); 413: tooLarge.
    UploadURLs requestUploads(const std::string& id, const std::string& deleteToken, std::int64_t width,
                              std::int64_t height, double durationMs, std::int64_t videoBytes,
                              std::int64_t thumbnailBytes, std::stop_token stop = {}) const;
    // 413: imageTooLarge.
    ImageUploadURLs requestImageUploads(const std::string& id, const std::string& deleteToken, std::int64_t width,
                                        std::int64_t height, ShareImageFormat format, std::int64_t imageBytes,
                                        std::int64_t thumbnailBytes, std::stop_token stop = {}) const;
    // 413: tooLarge.
    StreamingUpload requestStreamingUpload(const std::string& id, const std::string& deleteToken, std::int64_t width,
                                           std::int64_t height, double durationMs, std::int64_t thumbnailBytes,
                                           std::stop_token stop = {}) const;
    // 413: tooLarge.
    std::vector<UploadPart> requestParts(const std::string& id, const std::string& deleteToken,
                                         const std::vector<std::int64_t>& partNumbers, std::int64_t sentBytes,
                                         std::stop_token stop = {}) const;
    // The link's public address. Parts are sent in the order given.
    std::string finalize(const std::string& id, const std::string& deleteToken, const std::vector<UploadedPart>& parts,
                         const std::optional<FinalizedImage>& image, std::stop_token stop = {}) const;
    // Deletes a link; the token header only when a token is given.
    void deleteLink(const std::string& id, const std::optional<std::string>& deleteToken,
                    std::stop_token stop = {}) const;
    // True while the link exists, false once the service says it is gone.
    bool exists(const std::string& id, std::stop_token stop = {}) const;
    // Whether the service accepts streaming uploads; every failure gives false. Time-out 5 s.
    bool supportsStreaming(std::stop_token stop = {}) const;
    RemoteLinkPage links(const std::optional<std::string>& cursor, std::stop_token stop = {}) const;
    LinkUsage usage(std::stop_token stop = {}) const;
    // 413: server(413).
    void startEmail(const std::string& email, std::stop_token stop = {}) const;
    void confirmEmail(const std::string& code, std::stop_token stop = {}) const;

    // ---- Uploads to pre-signed addresses: no identity or service headers; 403 means the address expired ----

    // The whole file, streamed from disk; time-out 1200 s. Ends with a progress of exactly 1 after a 2xx answer.
    void uploadFile(const std::filesystem::path& file, const std::string& url, const std::string& contentType,
                    const Progress& progress, std::stop_token stop = {}) const;
    // A block of bytes; time-out 300 s. Without a progress callback nothing is reported.
    void uploadData(std::string data, const std::string& url, const std::string& contentType,
                    const Progress& progress = {}, std::stop_token stop = {}) const;
    // One part; `sent` hears the part's bytes sent so far. Gives the ETag exactly as the storage sent it; a 2xx
    // answer without one is server(status). Time-out 300 s.
    std::string putPart(const HTTPRequest::Body& body, const std::string& url,
                        const std::function<void(std::int64_t sent)>& sent, std::stop_token stop = {}) const;
    // A finished file in parts, concurrentParts at a time, each read from the file by offset in small chunks while
    // it is sent; a part is tried up to 3 times, after waits of 1 s and 2 s, when it fails with offline or a server
    // error of 500 and above (or 0). The parts sorted by number. A plan that doesn't cover the file with one address
    // per part fails with server(200) before anything is sent.
    std::vector<UploadedPart> uploadParts(const std::filesystem::path& file, const UploadParts& parts,
                                          const Progress& progress, std::stop_token stop = {}) const;

    // ---- Rules, exposed for tests ----

    // The case a service error code names ("quota", "daily_limit", ...), or none.
    static std::optional<ShareError> coded(std::string_view body);
    // What a transfer failure becomes: ShareCancelled, ShareError::offline, or the failure itself.
    static std::exception_ptr map(const HTTPTransferError& error);

private:
    HTTPRequest rest(std::string method, std::string_view relativePath) const;
    HTTPResponse perform(const HTTPRequest& request, std::stop_token stop) const;
    std::string send(const HTTPRequest& request, const ShareError& tooBig, std::stop_token stop) const;
    std::string postJSON(std::string_view relativePath, const std::optional<std::string>& deleteToken,
                         const JSONTree& body, const ShareError& tooBig, std::stop_token stop) const;
    HTTPResponse put(const std::string& url, HTTPRequest::Body body, const std::string* contentType,
                     double timeoutSeconds, std::function<void(std::int64_t, std::int64_t)> onSent,
                     std::stop_token stop) const;

    std::string endpoint_;
    ShareAuth auth_;
    HTTPSession* session_;
};

}  // namespace tavrin

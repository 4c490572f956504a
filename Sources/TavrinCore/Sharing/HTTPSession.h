#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A request that got no HTTP answer: the transfer itself failed, was refused before it started, or was cancelled.
class HTTPTransferError : public TavrinError {
public:
    enum class Kind {
        // The caller cancelled the transfer.
        cancelled,
        // The network failed: no connection, a host that can't be found or reached, a time-out, a connection lost.
        network,
        // Anything else, such as an address that is malformed or not allowed, or a failed TLS handshake.
        other,
    };

    HTTPTransferError(Kind kind, int code, std::string message)
        : TavrinError(std::move(message)), kind_(kind), code_(code) {}

    Kind kind() const noexcept { return kind_; }
    // The transfer library's code.
    int code() const noexcept { return code_; }

    // What a code of the transfer library stands for.
    static Kind kindOf(int code);

private:
    Kind kind_;
    int code_;
};

// One HTTP request.
struct HTTPRequest {
    // Bytes of a file, read in small chunks while they are sent; to its end when no count is given.
    struct FileRange {
        std::filesystem::path path;
        std::int64_t offset = 0;
        std::optional<std::int64_t> count;
    };
    using Body = std::variant<std::monostate, std::shared_ptr<const std::string>, FileRange>;

    std::string method = "GET";
    std::string url;
    // Sent as given; an empty value keeps the transfer library from sending a header of its own by that name.
    std::vector<std::pair<std::string, std::string>> headers;
    Body body;
    // Idle time-out: for connecting, and for any stretch in which no byte moves either way.
    double timeoutSeconds = 60;
    // The body's bytes sent so far and expected in all, called on the session's thread while sending.
    std::function<void(std::int64_t sent, std::int64_t expected)> onSent;
};

struct HTTPResponse {
    long status = 0;
    std::string body;
    // In the order received, names as the server wrote them.
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

// Performs HTTP requests over libcurl: all transfers of a session share one network thread and one multi handle,
// so parallel requests share its connections. Only addresses WebAddress allows are fetched, and redirects only
// to https. Safe to use from any number of threads at once.
class HTTPSession {
public:
    HTTPSession();
    ~HTTPSession();
    HTTPSession(const HTTPSession&) = delete;
    HTTPSession& operator=(const HTTPSession&) = delete;

    // The process-wide session.
    static HTTPSession& shared();

    // Sends the request and waits for the whole answer, which may have any status. A stop request ends the transfer
    // at once with a cancelled error. Throws HTTPTransferError, or FileSystemError when a body file can't be opened
    // or read (before or while sending).
    HTTPResponse perform(const HTTPRequest& request, std::stop_token stop = {});

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace tavrin

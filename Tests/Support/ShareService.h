#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin::testing {

// The reference share service (scripts/share-service), started on loopback once per test program, on first use,
// and stopped when the program ends. Tests steer it through its control requests.
class ShareService {
public:
    static ShareService& shared();

    // The REST base address, http://127.0.0.1:<port>/share.
    const std::string& endpoint() const { return endpoint_; }
    // http://127.0.0.1:<port>.
    const std::string& origin() const { return origin_; }

    // Back to its defaults: no links, identities, faults, mailed codes or logged requests.
    void reset();
    // Merges settings into its configuration ("requireEmail", "apiKeys", "dailyLimit", "partSize", ...).
    void configure(const JSONTree& settings);
    // A failure for the requests that match: "method", "path" (a pattern searched in the path below the base),
    // "slot" and "partNumber" of an upload address; "times" (1), "skip" (0); the answer: "status" with "json" or
    // "text" and "headers", "drop" (close the connection unanswered), "omitETag" (store, answer without ETag),
    // "delayMs".
    void addFault(const JSONTree& fault);
    // Every request it got below its base, in order: "method", "path", "query", "headers" (names in lower case),
    // "time", and "slot" and "partNumber" for uploads.
    std::vector<JSONTree> requests() const;
    // A request posted to one of its collecting routes: its Content-Type and User-Agent headers and its body.
    struct Post {
        std::string contentType;
        std::string userAgent;
        std::string body;
    };
    // Takes feedback reports.
    std::string feedbackEndpoint() const { return endpoint_ + "/feedback"; }
    // Takes usage events at "<host>/events".
    std::string analyticsHost() const { return endpoint_ + "/analytics"; }
    // What was posted to a route below the base ("feedback", "analytics/events"), in order.
    std::vector<Post> received(const std::string& route) const;
    // The last code mailed to the address.
    std::optional<std::string> mailedCode(const std::string& email) const;
    // What it holds of a link; absent once deleted.
    std::optional<JSONTree> link(const std::string& id) const;
    // The most uploads to its storage addresses it was receiving at one time.
    int mostConcurrentUploads() const;
    void expireUploads();
    void expireCodes();

    ShareService(const ShareService&) = delete;
    ShareService& operator=(const ShareService&) = delete;

private:
    ShareService();
    ~ShareService();
    JSONTree control(const std::string& method, const std::string& path, const JSONTree* body,
                     long* status = nullptr) const;

    TemporaryDirectory data_;
    pid_t pid_ = -1;
    std::string origin_;
    std::string endpoint_;
};

}  // namespace tavrin::testing

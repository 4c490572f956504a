#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Sharing/SharedLink.h"

namespace tavrin {

class JSONDecoder;

// One link as the share service lists it.
struct RemoteLink {
    std::string id;
    std::string url;
    std::string title;
    // Video when the service gives no kind or one it doesn't know.
    SharedLink::Kind kind = SharedLink::Kind::video;
    double durationMs = 0;
    std::int64_t bytes = 0;
    SharedLink::Date createdAt;
    std::optional<SharedLink::Date> expiresAt;

    bool operator==(const RemoteLink&) const = default;

    // Throws DecodingError; a creation date that is not a date fails with "Not an ISO 8601 date".
    static RemoteLink decode(const JSONDecoder& decoder);
};

// One page of the service's list of the caller's links.
struct RemoteLinkPage {
    std::vector<RemoteLink> links;
    // The cursor of the following page; none on the last page.
    std::optional<std::string> next;
    // The e-mail address the service holds for the caller.
    std::optional<std::string> email;

    bool operator==(const RemoteLinkPage&) const = default;

    // One link that does not decode fails the page.
    static RemoteLinkPage decode(const JSONDecoder& decoder);
};

}  // namespace tavrin

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Sharing/RemoteLink.h"
#include "TavrinCore/Sharing/SharedLink.h"

namespace tavrin {

// One row of the merged list of links.
struct LinkRow {
    std::string id;
    std::string url;
    std::string title;
    SharedLink::Kind kind = SharedLink::Kind::video;
    double durationMs = 0;
    SharedLink::Date createdAt;
    std::optional<SharedLink::Date> expiresAt;
    SharedLink::State state = SharedLink::State::ready;
    // This installation's own record, which carries the delete token.
    std::optional<SharedLink> local;

    bool operator==(const LinkRow&) const = default;

    std::optional<std::string> expiryText(SharedLink::Date now) const {
        return SharedLink::expiryText(expiresAt, now);
    }
};

// Joins the local library of links with the service's list of them.
namespace LinkList {

// Local links, with the service's address, title and expiry where it lists them too, and the service's other
// links as ready; newest first, the greater id first among links of one creation time.
std::vector<LinkRow> merge(const std::vector<SharedLink>& local, const std::optional<std::vector<RemoteLink>>& remote);

// The ids, in local order, of ready local links without expiry that belong to this service and that a complete
// list from it no longer holds. Nothing when the list is not complete.
std::vector<std::string> missingFromServer(const std::vector<SharedLink>& local, const std::vector<RemoteLink>& remote,
                                           bool complete, const std::string& server,
                                           const std::vector<std::string>& productionServers);

// Whether a link's address belongs to the service at `server`: the same origin (scheme, host, port), or both of the
// origins of the production service's addresses, which issue each other's links.
bool isOnServer(const std::string& link, const std::string& server, const std::vector<std::string>& productionServers);

}  // namespace LinkList

}  // namespace tavrin

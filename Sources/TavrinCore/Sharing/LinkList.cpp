#include "TavrinCore/Sharing/LinkList.h"

#include <QUrl>

#include <algorithm>
#include <unordered_map>

namespace tavrin::LinkList {

namespace {

struct Origin {
    std::optional<QString> scheme;
    std::optional<QString> host;
    std::optional<int> port;
    bool operator==(const Origin&) const = default;
};

Origin originOf(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    Origin origin;
    if (!url.scheme().isEmpty()) {
        origin.scheme = url.scheme().toLower();
    }
    if (!url.host().isEmpty()) {
        origin.host = url.host(QUrl::FullyEncoded).toLower();
    }
    if (url.port() != -1) {
        origin.port = url.port();
    }
    return origin;
}

bool matchesAny(const Origin& origin, const std::vector<std::string>& servers) {
    return std::any_of(servers.begin(), servers.end(),
                       [&](const std::string& server) { return originOf(server) == origin; });
}

LinkRow rowOf(const SharedLink& link) {
    return {link.id, link.url, link.title, link.kind, link.durationMs, link.createdAt, link.expiresAt, link.state, link};
}

}  // namespace

bool isOnServer(const std::string& link, const std::string& server, const std::vector<std::string>& productionServers) {
    const Origin linkOrigin = originOf(link);
    const Origin serverOrigin = originOf(server);
    if (linkOrigin == serverOrigin) {
        return true;
    }
    return matchesAny(linkOrigin, productionServers) && matchesAny(serverOrigin, productionServers);
}

std::vector<LinkRow> merge(const std::vector<SharedLink>& local, const std::optional<std::vector<RemoteLink>>& remote) {
    std::unordered_map<std::string, LinkRow> rows;
    for (const SharedLink& link : local) {
        rows.insert_or_assign(link.id, rowOf(link));
    }
    if (remote) {
        for (const RemoteLink& link : *remote) {
            if (const auto found = rows.find(link.id); found != rows.end()) {
                found->second.url = link.url;
                found->second.title = link.title;
                found->second.expiresAt = link.expiresAt;
            } else {
                rows.emplace(link.id, LinkRow{link.id, link.url, link.title, link.kind, link.durationMs, link.createdAt,
                                              link.expiresAt, SharedLink::State::ready, std::nullopt});
            }
        }
    }
    std::vector<LinkRow> sorted;
    sorted.reserve(rows.size());
    for (auto& [id, row] : rows) {
        sorted.push_back(std::move(row));
    }
    std::sort(sorted.begin(), sorted.end(), [](const LinkRow& a, const LinkRow& b) {
        return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id > b.id;
    });
    return sorted;
}

std::vector<std::string> missingFromServer(const std::vector<SharedLink>& local, const std::vector<RemoteLink>& remote,
                                           bool complete, const std::string& server,
                                           const std::vector<std::string>& productionServers) {
    if (!complete) {
        return {};
    }
    std::vector<std::string> listed;
    listed.reserve(remote.size());
    for (const RemoteLink& link : remote) {
        listed.push_back(link.id);
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> missing;
    for (const SharedLink& link : local) {
        if (link.state == SharedLink::State::ready && !link.expiresAt &&
            !std::binary_search(listed.begin(), listed.end(), link.id) &&
            isOnServer(link.url, server, productionServers)) {
            missing.push_back(link.id);
        }
    }
    return missing;
}

}  // namespace tavrin::LinkList

#include <gtest/gtest.h>

#include <chrono>

#include "TavrinCore/Sharing/LinkList.h"

namespace tavrin {
namespace {

using namespace std::chrono;
using State = SharedLink::State;

const SharedLink::Date base = sys_days(year(2025) / 3 / 4);

SharedLink local(std::string id, int createdSeconds, State state = State::ready,
                 std::string url = "https://share.test/l/") {
    SharedLink link;
    link.id = id;
    link.url = url + id;
    link.title = "Local " + id;
    link.kind = SharedLink::Kind::video;
    link.durationMs = 900;
    link.createdAt = base + seconds(createdSeconds);
    link.expiresAt = std::nullopt;
    link.deleteToken = "t";
    link.state = state;
    return link;
}

RemoteLink remote(std::string id, int createdSeconds) {
    RemoteLink link;
    link.id = id;
    link.url = "https://share.test/l/" + id + "?v=2";
    link.title = "Remote " + id;
    link.kind = SharedLink::Kind::image;
    link.durationMs = 5;
    link.bytes = 77;
    link.createdAt = base + seconds(createdSeconds);
    link.expiresAt = base + hours(24);
    return link;
}

TEST(LinkList, MergeTakesTheServersAddressTitleAndExpiryButKeepsLocalState) {
    auto failed = local("both", 10, State::deleteFailed);
    failed.expiresAt = base + hours(1);
    auto serverSide = remote("both", 99);
    serverSide.expiresAt.reset();
    const auto rows = LinkList::merge({failed, local("mine", 20)}, std::vector<RemoteLink>{serverSide, remote("theirs", 5)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "mine");
    const LinkRow& both = rows[1];
    EXPECT_EQ(both.id, "both");
    EXPECT_EQ(both.url, serverSide.url);
    EXPECT_EQ(both.title, "Remote both");
    EXPECT_EQ(both.expiresAt, std::nullopt) << "the server's missing expiry clears the local one";
    EXPECT_EQ(both.state, State::deleteFailed);
    EXPECT_EQ(both.kind, SharedLink::Kind::video);
    EXPECT_EQ(both.durationMs, 900);
    EXPECT_EQ(both.createdAt, failed.createdAt);
    EXPECT_EQ(both.local, failed);
    const LinkRow& theirs = rows[2];
    EXPECT_EQ(theirs.state, State::ready);
    EXPECT_EQ(theirs.local, std::nullopt);
    EXPECT_EQ(theirs.kind, SharedLink::Kind::image);
    EXPECT_EQ(theirs.expiryText(base), "Expires in 1 day");
}

TEST(LinkList, MergeOrdersNewestFirstThenGreaterIdAndKeepsTheLaterDuplicate) {
    auto older = local("same", 1);
    auto later = local("same", 1);
    later.title = "Later";
    const auto rows = LinkList::merge({older, local("a", 1), later, local("z", 0), local("new", 50)}, std::nullopt);
    std::vector<std::string> order;
    for (const auto& row : rows) {
        order.push_back(row.id);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"new", "same", "a", "z"}));
    EXPECT_EQ(rows[1].title, "Later");
}

TEST(LinkList, MissingFromServerOnlyForCompleteListsAndReadyLinksOfThatServer) {
    const std::string server = "https://share.test/share";
    auto expiring = local("expiring", 0);
    expiring.expiresAt = base;
    const std::vector<SharedLink> mine = {local("gone", 0),
                                          local("listed", 0),
                                          local("uploading", 0, State::uploading),
                                          local("failed", 0, State::deleteFailed),
                                          expiring,
                                          local("elsewhere", 0, State::ready, "https://other.test/l/")};
    const std::vector<RemoteLink> theirs = {remote("listed", 0)};
    EXPECT_EQ(LinkList::missingFromServer(mine, theirs, true, server, {}), std::vector<std::string>{"gone"});
    EXPECT_TRUE(LinkList::missingFromServer(mine, {}, false, server, {}).empty());
}

TEST(LinkList, IsOnServerComparesOrigins) {
    EXPECT_TRUE(LinkList::isOnServer("https://Share.Test/l/a", "https://share.test/share", {}));
    EXPECT_FALSE(LinkList::isOnServer("http://share.test/l/a", "https://share.test/share", {}));
    EXPECT_FALSE(LinkList::isOnServer("https://share.test:443/l/a", "https://share.test/share", {}));
    EXPECT_TRUE(LinkList::isOnServer("https://share.test:8443/l/a", "https://share.test:8443", {}));
    EXPECT_FALSE(LinkList::isOnServer("https://a.test/l/a", "https://b.test/share", {}));
    const std::vector<std::string> production = {"https://links.test", "https://api.links.test/share"};
    EXPECT_TRUE(LinkList::isOnServer("https://links.test/x", "https://api.links.test/share", production));
    EXPECT_TRUE(LinkList::isOnServer("https://api.links.test/x", "https://links.test", production));
    EXPECT_FALSE(LinkList::isOnServer("https://other.test/x", "https://links.test", production));
    EXPECT_TRUE(LinkList::isOnServer("no address", "also none", {})) << "missing parts equal missing parts";
}

}  // namespace
}  // namespace tavrin

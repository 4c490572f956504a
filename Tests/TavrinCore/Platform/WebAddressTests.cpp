#include <gtest/gtest.h>

#include "TavrinCore/Platform/WebAddress.h"

namespace tavrin {
namespace {

TEST(WebAddress, AllowsHttpsAndPlainHttpOnlyToLoopback) {
    EXPECT_TRUE(WebAddress::isAllowed("https://pictures.test/a.zip"));
    EXPECT_TRUE(WebAddress::isAllowed("HTTPS://pictures.test/a.zip"));
    EXPECT_TRUE(WebAddress::isAllowed("http://127.0.0.1:8080/a.zip"));
    EXPECT_TRUE(WebAddress::isAllowed("http://127.1.2.3/a.zip"));
    EXPECT_TRUE(WebAddress::isAllowed("http://localhost/a.zip"));
    EXPECT_TRUE(WebAddress::isAllowed("http://[::1]/a.zip"));
    EXPECT_FALSE(WebAddress::isAllowed("http://pictures.test/a.zip"));
    EXPECT_FALSE(WebAddress::isAllowed("http://127.0.0.1.pictures.test/a.zip"));
    EXPECT_FALSE(WebAddress::isAllowed("ftp://127.0.0.1/a.zip"));
    EXPECT_FALSE(WebAddress::isAllowed("file:///etc/passwd"));
    EXPECT_FALSE(WebAddress::isAllowed("javascript:alert(1)"));
    EXPECT_FALSE(WebAddress::isAllowed("not an address"));
    EXPECT_FALSE(WebAddress::isAllowed(""));
}

TEST(WebAddress, AppendsAPathBelowTheAddressWithOneSlash) {
    EXPECT_EQ(WebAddress::appendingPath("https://s.test/share", "api/links/abc/status"),
              "https://s.test/share/api/links/abc/status");
    EXPECT_EQ(WebAddress::appendingPath("https://s.test/share/", "api/links/abc/status"),
              "https://s.test/share/api/links/abc/status");
    EXPECT_EQ(WebAddress::appendingPath("https://s.test", "api/status"), "https://s.test/api/status");
    EXPECT_EQ(WebAddress::appendingPath("https://s.test/share//", "api/status"), "https://s.test/share/api/status");
    EXPECT_EQ(WebAddress::appendingPath("https://s.test/l/abc?v=2", "thumbnail.jpg"),
              "https://s.test/l/abc/thumbnail.jpg?v=2")
        << "the query stays a query";
    EXPECT_EQ(WebAddress::appendingPath("https://s.test/share", "api/links/%2E%2E/status"),
              "https://s.test/share/api/links/%2E%2E/status")
        << "an encoded segment stays encoded";
}

TEST(WebAddress, EncodesTextAsOneSegment) {
    EXPECT_EQ(WebAddress::pathSegment("abcDEF123456"), "abcDEF123456");
    EXPECT_EQ(WebAddress::pathSegment("a b%c/d?e#f"), "a%20b%25c%2Fd%3Fe%23f");
    EXPECT_EQ(WebAddress::pathSegment("."), "%2E");
    EXPECT_EQ(WebAddress::pathSegment(".."), "%2E%2E");
    EXPECT_EQ(WebAddress::pathSegment("..."), "...");
}

}  // namespace
}  // namespace tavrin

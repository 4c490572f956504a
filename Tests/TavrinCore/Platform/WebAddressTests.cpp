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

}  // namespace
}  // namespace tavrin

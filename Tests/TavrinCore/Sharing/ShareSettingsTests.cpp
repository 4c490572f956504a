#include <gtest/gtest.h>

#include <QSettings>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/UUID.h"
#include "TavrinCore/Sharing/ShareSettings.h"

namespace tavrin {
namespace {

using testing::ScopedEnvironment;
using testing::TemporaryDirectory;

class ShareSettingsTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    QSettings defaults{QString::fromStdString((folder / "Tavrin.ini").string()), QSettings::IniFormat};
    ScopedEnvironment sharing{"TAVRIN_SHARING", nullptr};
    ScopedEnvironment address{"TAVRIN_SHARE_URL", nullptr};
    ScopedEnvironment key{"TAVRIN_SHARE_KEY", nullptr};
    ShareSettings settings{defaults};
};

TEST_F(ShareSettingsTest, WithoutAServiceNoClientIsMade) {
    EXPECT_FALSE(settings.isEnabled());
    EXPECT_FALSE(settings.client());
    EXPECT_FALSE(settings.signsAsInstall());
    EXPECT_FALSE(defaults.contains("TavrinInstallID")) << "no identifier is made";
    defaults.setValue("TavrinSharing", true);
    EXPECT_TRUE(settings.isEnabled());
    EXPECT_FALSE(settings.client()) << "no service address is built in";
    EXPECT_EQ(ShareError::unauthorized(), [&] {
        try {
            settings.requireClient();
        } catch (const ShareError& error) {
            return error;
        }
        return ShareError::server(0);
    }());
}

TEST_F(ShareSettingsTest, TheEnvironmentComesFirst) {
    defaults.setValue("TavrinSharing", true);
    defaults.setValue("TavrinShareURL", "https://settings.test/share");
    {
        ScopedEnvironment off("TAVRIN_SHARING", std::string("true"));
        EXPECT_FALSE(settings.isEnabled());
    }
    {
        ScopedEnvironment empty("TAVRIN_SHARING", std::string(""));
        EXPECT_FALSE(settings.isEnabled());
    }
    defaults.setValue("TavrinSharing", false);
    ScopedEnvironment on("TAVRIN_SHARING", std::string("1"));
    EXPECT_TRUE(settings.isEnabled());
    EXPECT_EQ(settings.endpoint(), "https://settings.test/share");
    {
        ScopedEnvironment other("TAVRIN_SHARE_URL", std::string("https://env.test/share/"));
        EXPECT_EQ(settings.endpoint(), "https://env.test/share/");
    }
    {
        ScopedEnvironment empty("TAVRIN_SHARE_URL", std::string(""));
        EXPECT_EQ(settings.endpoint(), std::nullopt) << "an empty variable counts as none";
    }
    for (const char* refused : {"http://plain.test/share", "file:///tmp/share", "not an address"}) {
        ScopedEnvironment bad("TAVRIN_SHARE_URL", std::string(refused));
        EXPECT_EQ(settings.endpoint(), std::nullopt) << refused;
    }
}

TEST_F(ShareSettingsTest, UsesTheKeyOrAStableInstallIdentifier) {
    ScopedEnvironment on("TAVRIN_SHARING", std::string("1"));
    ScopedEnvironment url("TAVRIN_SHARE_URL", std::string("https://s.test/share"));
    EXPECT_TRUE(settings.signsAsInstall());
    EXPECT_FALSE(defaults.contains("TavrinInstallID"));
    const auto client = settings.client();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->endpoint(), "https://s.test/share");
    const std::string made = defaults.value("TavrinInstallID").toString().toStdString();
    EXPECT_TRUE(UUID::parse(made));
    EXPECT_EQ(made, UUID::parse(made)->string()) << "upper case";
    EXPECT_EQ(settings.installID(), made);
    defaults.remove("TavrinInstallID");
    EXPECT_NE(settings.installID(), made);
    defaults.setValue("TavrinInstallID", "lower-case-kept");
    EXPECT_EQ(settings.installID(), "lower-case-kept");

    defaults.setValue("TavrinShareKey", "settings-key");
    EXPECT_FALSE(settings.signsAsInstall());
    {
        ScopedEnvironment empty("TAVRIN_SHARE_KEY", std::string(""));
        EXPECT_TRUE(settings.signsAsInstall()) << "an empty key in the environment means none";
    }
    defaults.setValue("TavrinShareServers", QStringList{"https://links.test", "https://api.links.test/share"});
    EXPECT_EQ(settings.productionServers(),
              (std::vector<std::string>{"https://links.test", "https://api.links.test/share"}));
}

}  // namespace
}  // namespace tavrin

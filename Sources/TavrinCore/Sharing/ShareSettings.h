#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Sharing/ShareClient.h"

class QSettings;

namespace tavrin {

// Whether share links are offered, which share service is used and how Tavrin identifies itself to it. Each value
// is read from the environment first ("TAVRIN_SHARING" = "1", "TAVRIN_SHARE_URL", "TAVRIN_SHARE_KEY") and from the
// user's settings second ("TavrinSharing", "TavrinShareURL", "TavrinShareKey"), anew at every read. No service
// address is built into Tavrin: without one, no client can be made.
class ShareSettings {
public:
    explicit ShareSettings(QSettings& defaults) : defaults_(&defaults) {}

    bool isEnabled() const;
    // The service's base address, when one is set and it is https (or http to a loopback host).
    std::optional<std::string> endpoint() const;
    // A client for the current settings: with the API key when one is set, else with the install identifier. None
    // when sharing is off or no service is configured.
    std::optional<ShareClient> client() const;
    // The client, or ShareError::unauthorized when none can be made.
    ShareClient requireClient() const;
    // Whether client() identifies itself with the install identifier; reading it creates no identifier.
    bool signsAsInstall() const;
    // "TavrinInstallID": made on first need as an upper-case UUID and kept from then on.
    std::string installID() const;
    // "TavrinShareServers": the base addresses under which the service issues links, which count as one service.
    std::vector<std::string> productionServers() const;

private:
    std::optional<std::string> text(const char* environment, const char* key) const;

    QSettings* defaults_;
};

}  // namespace tavrin

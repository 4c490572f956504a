#include "TavrinCore/Sharing/ShareSettings.h"

#include <QSettings>
#include <QStringList>

#include <cstdlib>
#include <mutex>

#include "TavrinCore/Foundation/UUID.h"
#include "TavrinCore/Platform/WebAddress.h"
#include "TavrinCore/Sharing/SharingLog.h"

namespace tavrin {

std::optional<std::string> ShareSettings::text(const char* environment, const char* key) const {
    std::string value;
    if (const char* set = std::getenv(environment)) {
        value = set;
    } else {
        const QVariant stored = defaults_->value(key);
        if (stored.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        value = stored.toString().toStdString();
    }
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

bool ShareSettings::isEnabled() const {
    if (const char* set = std::getenv("TAVRIN_SHARING")) {
        return std::string_view(set) == "1";
    }
    const QVariant stored = defaults_->value("TavrinSharing");
    if (stored.typeId() == QMetaType::Bool) {
        return stored.toBool();
    }
    // The settings file holds text: only the words a Boolean is written as count.
    return stored.typeId() == QMetaType::QString && stored.toString() == "true";
}

std::optional<std::string> ShareSettings::endpoint() const {
    auto address = text("TAVRIN_SHARE_URL", "TavrinShareURL");
    if (!address || !WebAddress::isAllowed(*address)) {
        return std::nullopt;
    }
    return address;
}

std::optional<ShareClient> ShareSettings::client() const {
    if (!isEnabled()) {
        return std::nullopt;
    }
    auto address = endpoint();
    if (!address) {
        return std::nullopt;
    }
    if (auto key = text("TAVRIN_SHARE_KEY", "TavrinShareKey")) {
        return ShareClient(std::move(*address), ShareAuth::key(std::move(*key)));
    }
    return ShareClient(std::move(*address), ShareAuth::install(installID()));
}

ShareClient ShareSettings::requireClient() const {
    if (auto made = client()) {
        return std::move(*made);
    }
    if (isEnabled()) {
        qCWarning(sharingLog, "Sharing is on, but no share service is configured: TAVRIN_SHARE_URL or TavrinShareURL "
                              "names none, or an address that isn't https");
    }
    throw ShareError::unauthorized();
}

bool ShareSettings::signsAsInstall() const {
    return isEnabled() && endpoint() && !text("TAVRIN_SHARE_KEY", "TavrinShareKey");
}

std::string ShareSettings::installID() const {
    static std::mutex creation;
    std::lock_guard lock(creation);
    const QString stored = defaults_->value("TavrinInstallID").toString();
    if (!stored.isEmpty()) {
        return stored.toStdString();
    }
    const std::string made = UUID::random().string();
    defaults_->setValue("TavrinInstallID", QString::fromStdString(made));
    defaults_->sync();
    return made;
}

std::vector<std::string> ShareSettings::productionServers() const {
    std::vector<std::string> servers;
    for (const QString& server : defaults_->value("TavrinShareServers").toStringList()) {
        if (!server.isEmpty()) {
            servers.push_back(server.toStdString());
        }
    }
    return servers;
}

}  // namespace tavrin

#include "Tavrin/Recording/SleepWatcher.h"

namespace tavrin {

SleepWatcher::SleepWatcher(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    if (bus_.isConnected()) {
        watching_ = bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path),
                                 QString::fromLatin1(interface), QStringLiteral("PrepareForSleep"), this,
                                 SLOT(prepareForSleep(bool)));
    }
}

void SleepWatcher::prepareForSleep(bool starting) {
    if (starting) {
        Q_EMIT willSleep();
    }
}

}  // namespace tavrin

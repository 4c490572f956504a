#pragma once

#include <QDBusConnection>
#include <QObject>

namespace tavrin {

// Tells when the computer is about to sleep: the login manager's PrepareForSleep(true) signal on the system bus.
class SleepWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr const char* service = "org.freedesktop.login1";
    static constexpr const char* path = "/org/freedesktop/login1";
    static constexpr const char* interface = "org.freedesktop.login1.Manager";

    explicit SleepWatcher(QDBusConnection bus, QObject* parent = nullptr);

    // Whether the bus took the subscription.
    bool isWatching() const { return watching_; }

Q_SIGNALS:
    void willSleep();

private Q_SLOTS:
    void prepareForSleep(bool starting);

private:
    QDBusConnection bus_;
    bool watching_ = false;
};

}  // namespace tavrin

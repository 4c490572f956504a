#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace tavrin {

class X11Connection;

// Tells when the desktop's windows change: the window manager's list of windows and its stacking order, a
// top-level window mapped, unmapped, moved, resized or gone, and the titles of the windows being watched. Read
// on a connection of its own through the main loop; a burst of changes is told once.
class X11WindowChanges : public QObject {
    Q_OBJECT

public:
    // Null when no X server answers.
    static std::unique_ptr<X11WindowChanges> open();
    ~X11WindowChanges() override;

    // Also follows the titles of these windows (the ones listed now), in place of those watched before.
    void watchTitles(const std::vector<std::uint32_t>& windowIDs);

Q_SIGNALS:
    void changed();

private:
    explicit X11WindowChanges(std::unique_ptr<X11Connection> connection);
    void readEvents();

    std::unique_ptr<X11Connection> connection_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
    std::vector<std::uint32_t> watched_;
    std::uint32_t clientList_ = 0;
    std::uint32_t stackingList_ = 0;
    std::uint32_t title_ = 0;
};

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Tavrin/Recording/FloatingPanel.h"

class QScreen;

namespace tavrin {

// One transparent full-screen panel per screen while a target picker is shown. Each hosts the view made for
// its screen; Escape on any of them cancels, other keys go to the key handler.
class ScreenOverlays {
public:
    ScreenOverlays() = default;
    ~ScreenOverlays();
    ScreenOverlays(const ScreenOverlays&) = delete;
    ScreenOverlays& operator=(const ScreenOverlays&) = delete;

    void show(int level, bool keyUnderPointer, std::function<void()> onCancel, std::function<bool(QKeyEvent*)> onKey,
              const std::function<QWidget*(QScreen*)>& content);
    void hide();
    // The panel under the pointer takes the keyboard.
    void makeKeyUnderPointer();

    const std::vector<std::unique_ptr<FloatingPanel>>& panels() const { return panels_; }
    // The panels' X window ids, for leaving them out of a capture.
    std::vector<std::uint32_t> windowIDs() const;

private:
    std::vector<std::unique_ptr<FloatingPanel>> panels_;
};

}  // namespace tavrin

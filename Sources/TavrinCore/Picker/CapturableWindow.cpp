#include "TavrinCore/Picker/CapturableWindow.h"

namespace tavrin {

std::vector<CapturableWindow> CapturableWindow::filter(const std::vector<Listing>& frontToBack, std::int32_t ownPID) {
    std::vector<CapturableWindow> kept;
    for (const Listing& entry : frontToBack) {
        if (!entry.onScreen || !entry.normalLayer) {
            continue;
        }
        if (!entry.pid || *entry.pid == ownPID) {
            continue;
        }
        if (entry.frame.isNull() || entry.frame.width() < 40 || entry.frame.height() < 40) {
            continue;
        }
        if (entry.alpha && !(*entry.alpha > 0)) {
            continue;
        }
        kept.push_back({entry.id, *entry.pid, entry.appName, entry.title, entry.frame});
    }
    return kept;
}

}  // namespace tavrin

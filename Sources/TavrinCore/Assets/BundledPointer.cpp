#include "TavrinCore/Assets/BundledPointer.h"

#include <mutex>

#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin::BundledPointer {

std::optional<SVGImage> image() {
    static std::mutex lock;
    static std::optional<SVGImage> slot;
    std::lock_guard guard(lock);
    if (slot) {
        return slot;
    }
    if (const auto folder = BundledResources::directory("Cursors")) {
        if (const auto bytes = FileBytes::read(*folder / "macos-tahoe" / "pointer-1__14-6.svg")) {
            slot = SVGImage::load(*bytes);
        }
    }
    return slot;
}

}  // namespace tavrin::BundledPointer

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "TavrinCore/Assets/DeviceCatalog.h"
#include "TavrinCore/Assets/DeviceFrames.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotDevice.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {

// A device frame for a screenshot: a frame key and a quarter turn (0 upright, −1 counter-clockwise, 1 clockwise).
struct ShotFrameChoice {
    std::string key;
    std::int64_t quarterTurns = 0;

    bool operator==(const ShotFrameChoice&) const = default;
    auto operator<=>(const ShotFrameChoice&) const = default;
};

// The art of one choice, turned as the choice says: rectangles in art pixels with the origin at the bottom-left.
struct ShotFrameArt {
    QImage art;         // colour with alpha
    QImage screenMask;  // greyscale
    QImage bodyMask;    // greyscale
    Size size;
    Rect hole;
    std::optional<Rect> body;
    double bodyRadius = 0;
};

// The most recently used arts, at most `capacity`, evicted least recently used first. Loading runs outside the
// lock, so two threads may build one art at once; the later simply replaces the earlier. Failed loads are not kept.
class ShotFrameArtCache {
public:
    using Loader = std::function<std::optional<ShotFrameArt>(const ShotFrameChoice&)>;

    explicit ShotFrameArtCache(std::size_t capacity) : capacity_(capacity) {}

    std::optional<ShotFrameArt> art(const ShotFrameChoice& choice, const Loader& load);
    // The cached choices, least recently used first.
    std::vector<ShotFrameChoice> useOrder() const;

private:
    const std::size_t capacity_;
    mutable std::mutex lock_;
    std::map<ShotFrameChoice, ShotFrameArt> arts_;
    std::list<ShotFrameChoice> order_;
};

// Which device frame a screenshot gets, the frames a user may pick, and the frame art turned for sideways use.
namespace ShotFrames {

// 2 when the shorter side has at least 1488 pixels, else 3.
double retinaFactor(Size pixelSize);
std::optional<ShotFrameChoice> automatic(Size pixelSize, bool flipped, const std::optional<DeviceCatalog>& catalog,
                                         DeviceFrames& frames = DeviceFrames::shared());
std::vector<ShotFrameChoice> candidates(Size pixelSize, bool flipped, const DeviceCatalog& catalog);
std::optional<ShotFrameChoice> resolve(const ShotDevice& device, Size pixelSize,
                                       const std::optional<DeviceCatalog>& catalog,
                                       const std::function<bool(const std::string&)>& exists,
                                       DeviceFrames& frames = DeviceFrames::shared());
// The art of a choice from the store, through the process-wide cache of four.
std::optional<ShotFrameArt> art(const ShotFrameChoice& choice, DeviceFrames& frames);
std::optional<ShotFrameArt> art(const DeviceFrames::Frame& frame, std::int64_t quarterTurns);
// The picture turned a quarter counter-clockwise or clockwise, in 8-bit grey or premultiplied sRGB.
QImage rotate(const QImage& image, bool ccw, bool gray);

}  // namespace ShotFrames

// Constants and circle of the loupe object.
namespace ShotLoupe {

inline constexpr double defaultZoom = 2;
inline constexpr double minimumZoom = 1;
inline constexpr double maximumZoom = 4;

struct Circle {
    Point center;
    double radius = 0;
};

// The circle inscribed in the square of the shorter side of the start–end rectangle; absent without both points
// or for a rectangle without width or height.
std::optional<Circle> circle(const ShotObject& loupe);

}  // namespace ShotLoupe

}  // namespace tavrin

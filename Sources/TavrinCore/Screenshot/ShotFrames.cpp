#include "TavrinCore/Screenshot/ShotFrames.h"

#include <algorithm>
#include <cmath>

#include <QColorSpace>
#include <QTransform>

namespace tavrin {

namespace {

std::vector<std::string> deviceKeys(const DeviceCatalog::Device& device) {
    std::vector<std::string> keys;
    if (!device.colors) {
        keys.push_back(device.name);
        return keys;
    }
    for (const std::string& color : *device.colors) {
        keys.push_back(device.name + " " + color);
    }
    return keys;
}

// Devices with colour variants whose aspect matches exactly, or else within the flexible tolerance.
std::vector<const DeviceCatalog::Device*> matchingDevices(Size size, const DeviceCatalog& catalog) {
    for (const double tolerance : {DeviceCatalog::perfectTolerance, DeviceCatalog::flexibleTolerance}) {
        std::vector<const DeviceCatalog::Device*> found;
        for (const auto& device : catalog.devices) {
            if (device.colors && device.aspectDistance(size) <= tolerance) {
                found.push_back(&device);
            }
        }
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

const DeviceCatalog::Device* deviceWithKey(const DeviceCatalog& catalog, const std::string& key) {
    for (const auto& device : catalog.devices) {
        const auto keys = deviceKeys(device);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            return &device;
        }
    }
    return nullptr;
}

std::int64_t sideways(bool flipped) {
    return flipped ? 1 : -1;
}

Rect fromTopLeft(const Rect& rect, double height) {
    return Rect(rect.x(), height - (rect.y() + rect.height()), rect.width(), rect.height());
}

Rect turned(const Rect& r, std::int64_t quarterTurns, Size size) {
    if (quarterTurns < 0) {
        return Rect(size.height - (r.y() + r.height()), r.x(), r.height(), r.width());
    }
    return Rect(r.y(), size.width - (r.x() + r.width()), r.height(), r.width());
}

}  // namespace

std::optional<ShotFrameArt> ShotFrameArtCache::art(const ShotFrameChoice& choice, const Loader& load) {
    {
        const std::lock_guard guard(lock_);
        if (const auto found = arts_.find(choice); found != arts_.end()) {
            order_.remove(choice);
            order_.push_back(choice);
            return found->second;
        }
    }
    auto made = load(choice);
    if (!made) {
        return std::nullopt;
    }
    const std::lock_guard guard(lock_);
    if (const auto found = arts_.find(choice); found != arts_.end()) {
        found->second = *made;
        return made;
    }
    while (!order_.empty() && order_.size() >= capacity_) {
        arts_.erase(order_.front());
        order_.pop_front();
    }
    order_.push_back(choice);
    arts_.emplace(choice, *made);
    return made;
}

std::vector<ShotFrameChoice> ShotFrameArtCache::useOrder() const {
    const std::lock_guard guard(lock_);
    return {order_.begin(), order_.end()};
}

double ShotFrames::retinaFactor(Size pixelSize) {
    return std::min(pixelSize.width, pixelSize.height) >= 1488 ? 2 : 3;
}

std::optional<ShotFrameChoice> ShotFrames::automatic(Size pixelSize, bool flipped,
                                                     const std::optional<DeviceCatalog>& catalog,
                                                     DeviceFrames& frames) {
    const auto keyFor = [&](Size size) -> std::optional<std::string> {
        if (catalog) {
            return catalog->automaticKey(size);
        }
        return frames.bestKey(size.width / std::max(1.0, size.height));
    };
    if (auto key = keyFor(pixelSize)) {
        return ShotFrameChoice{std::move(*key), 0};
    }
    if (pixelSize.width > pixelSize.height) {
        if (auto key = keyFor(Size{pixelSize.height, pixelSize.width})) {
            return ShotFrameChoice{std::move(*key), sideways(flipped)};
        }
    }
    return std::nullopt;
}

std::vector<ShotFrameChoice> ShotFrames::candidates(Size pixelSize, bool flipped, const DeviceCatalog& catalog) {
    const Size turnedSize{pixelSize.height, pixelSize.width};
    std::vector<ShotFrameChoice> list;
    for (const auto* device : matchingDevices(pixelSize, catalog)) {
        for (auto& key : deviceKeys(*device)) {
            list.push_back({std::move(key), 0});
        }
    }
    std::optional<ShotFrameChoice> automaticChoice;
    if (pixelSize.height < pixelSize.width) {
        for (const auto* device : matchingDevices(turnedSize, catalog)) {
            for (auto& key : deviceKeys(*device)) {
                list.push_back({std::move(key), sideways(flipped)});
            }
        }
        if (auto key = catalog.automaticKey(pixelSize)) {
            automaticChoice = ShotFrameChoice{std::move(*key), 0};
        } else if (auto turnedKey = catalog.automaticKey(turnedSize)) {
            automaticChoice = ShotFrameChoice{std::move(*turnedKey), sideways(flipped)};
        }
    } else if (auto key = catalog.automaticKey(pixelSize)) {
        automaticChoice = ShotFrameChoice{std::move(*key), 0};
    }
    if (!automaticChoice || std::find(list.begin(), list.end(), *automaticChoice) != list.end()) {
        return list;
    }
    const auto* device = deviceWithKey(catalog, automaticChoice->key);
    if (device == nullptr) {
        return list;
    }
    std::vector<ShotFrameChoice> result;
    for (auto& key : deviceKeys(*device)) {
        result.push_back({std::move(key), automaticChoice->quarterTurns});
    }
    result.insert(result.end(), list.begin(), list.end());
    return result;
}

std::optional<ShotFrameChoice> ShotFrames::resolve(const ShotDevice& device, Size pixelSize,
                                                   const std::optional<DeviceCatalog>& catalog,
                                                   const std::function<bool(const std::string&)>& exists,
                                                   DeviceFrames& frames) {
    if (device.frameKey && exists(*device.frameKey)) {
        const std::string& key = *device.frameKey;
        if (!catalog) {
            return ShotFrameChoice{key, 0};
        }
        for (const auto& candidate : candidates(pixelSize, device.flipped, *catalog)) {
            if (candidate.key == key) {
                return candidate;
            }
        }
        if (pixelSize.height < pixelSize.width) {
            const auto* known = deviceWithKey(*catalog, key);
            if (known == nullptr) {
                return ShotFrameChoice{key, 0};
            }
            const double upright = known->aspectDistance(pixelSize);
            const double turnedDistance = known->aspectDistance(Size{pixelSize.height, pixelSize.width});
            if (upright > turnedDistance) {
                return ShotFrameChoice{key, sideways(device.flipped)};
            }
            return ShotFrameChoice{key, 0};
        }
        return ShotFrameChoice{key, 0};
    }
    return automatic(pixelSize, device.flipped, catalog, frames);
}

std::optional<ShotFrameArt> ShotFrames::art(const ShotFrameChoice& choice, DeviceFrames& frames) {
    static ShotFrameArtCache cache(4);
    return cache.art(choice, [&](const ShotFrameChoice& wanted) -> std::optional<ShotFrameArt> {
        const auto frame = frames.frame(wanted.key);
        if (!frame) {
            return std::nullopt;
        }
        return art(*frame, wanted.quarterTurns);
    });
}

std::optional<ShotFrameArt> ShotFrames::art(const DeviceFrames::Frame& frame, std::int64_t quarterTurns) {
    const double height = frame.size.height;
    const Rect hole = fromTopLeft(frame.hole, height);
    const Rect body = fromTopLeft(frame.body, height);
    if (quarterTurns == 0) {
        return ShotFrameArt{frame.image, frame.screenMask, frame.bodyMask, frame.size, hole, body, frame.bodyRadius};
    }
    if (quarterTurns != 1 && quarterTurns != -1) {
        return std::nullopt;
    }
    const bool ccw = quarterTurns == -1;
    QImage art = rotate(frame.image, ccw, false);
    QImage screenMask = rotate(frame.screenMask, ccw, true);
    QImage bodyMask = rotate(frame.bodyMask, ccw, true);
    if (art.isNull() || screenMask.isNull() || bodyMask.isNull()) {
        return std::nullopt;
    }
    return ShotFrameArt{std::move(art),
                        std::move(screenMask),
                        std::move(bodyMask),
                        Size{frame.size.height, frame.size.width},
                        turned(hole, quarterTurns, frame.size),
                        turned(body, quarterTurns, frame.size),
                        frame.bodyRadius};
}

QImage ShotFrames::rotate(const QImage& image, bool ccw, bool gray) {
    if (image.isNull()) {
        return {};
    }
    // Quarter turns move whole pixels; Qt's y-down rotation by −90° is a counter-clockwise turn on screen.
    const QImage source = gray ? image.convertToFormat(QImage::Format_Grayscale8)
                               : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage result = source.transformed(QTransform().rotate(ccw ? -90 : 90), Qt::FastTransformation);
    if (result.isNull() || result.width() != image.height() || result.height() != image.width()) {
        return {};
    }
    if (!gray && !result.colorSpace().isValid()) {
        result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    return result;
}

std::optional<ShotLoupe::Circle> ShotLoupe::circle(const ShotObject& loupe) {
    if (!loupe.startPoint || !loupe.endPoint) {
        return std::nullopt;
    }
    const double width = std::abs(loupe.endPoint->x - loupe.startPoint->x);
    const double height = std::abs(loupe.endPoint->y - loupe.startPoint->y);
    if (!(width > 0) || !(height > 0)) {
        return std::nullopt;
    }
    const double x = std::min(loupe.startPoint->x, loupe.endPoint->x);
    const double y = std::min(loupe.startPoint->y, loupe.endPoint->y);
    return Circle{Point{x + width / 2, y + height / 2}, std::min(width, height) / 2};
}

}  // namespace tavrin

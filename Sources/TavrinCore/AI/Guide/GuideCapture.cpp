#include "TavrinCore/AI/Guide/GuideCapture.h"

#include <QImage>

#include <array>
#include <cstdlib>
#include <cstring>

namespace tavrin::GuideCapture {

namespace {

constexpr double attachedReach = 8;
constexpr double pointerClearance = 20;
constexpr int channelTolerance = 8;
constexpr qsizetype allowanceDivisor = 500;

}  // namespace

Rect region(const Rect& window, const std::vector<Rect>& attached, const std::optional<Rect>& crop) {
    const Rect probe = window.insetBy(-attachedReach, -attachedReach);
    Rect shot = window.standardized();
    for (const Rect& frame : attached) {
        if (frame.intersects(probe)) {
            shot = shot.unionWith(frame);
        }
    }
    if (!crop) {
        return shot;
    }
    const Rect cut = shot.intersection(*crop);
    if (cut.isNull() || !(cut.width() > 0) || !(cut.height() > 0)) {
        throw Refused("The crop doesn't overlap the window.");
    }
    return cut;
}

bool settled(const QImage& first, const QImage& second) {
    if (first.width() != second.width() || first.height() != second.height() || first.width() == 0 ||
        first.height() == 0) {
        return false;
    }
    const QImage a = first.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage b = second.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (a.isNull() || b.isNull()) {
        return false;
    }
    const qsizetype allowance = qsizetype{a.width()} * a.height() / allowanceDivisor;
    qsizetype differing = 0;
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* left = a.constScanLine(y);
        const uchar* right = b.constScanLine(y);
        if (std::memcmp(left, right, rowBytes) == 0) {
            continue;
        }
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            if (std::abs(left[i] - right[i]) > channelTolerance || std::abs(left[i + 1] - right[i + 1]) > channelTolerance ||
                std::abs(left[i + 2] - right[i + 2]) > channelTolerance ||
                std::abs(left[i + 3] - right[i + 3]) > channelTolerance) {
                if (++differing > allowance) {
                    return false;
                }
            }
        }
    }
    return true;
}

std::optional<Point> pointerRestingPoint(const Rect& away, const std::vector<Rect>& displays) {
    const Rect grown = away.insetBy(-pointerClearance, -pointerClearance);
    for (const Rect& display : displays) {
        const std::array<Point, 8> candidates{{
            {display.minX() + 1, display.minY() + 1},
            {display.maxX() - 1, display.minY() + 1},
            {display.minX() + 1, display.maxY() - 1},
            {display.maxX() - 1, display.maxY() - 1},
            {grown.minX() - 1, display.midY()},
            {grown.maxX() + 1, display.midY()},
            {display.midX(), grown.minY() - 1},
            {display.midX(), grown.maxY() + 1},
        }};
        for (const Point& candidate : candidates) {
            if (display.contains(candidate) && !grown.contains(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::GuideCapture

#include "TavrinCore/Model/MaskLanes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace tavrin {

namespace {

// How near two masks' first boxes are: the distance of their centres, then the difference of their sizes.
// Masks without boxes are nearest.
std::pair<double, double> nearness(const SceneMask& a, const SceneMask& b) {
    const auto boxA = a.firstBound();
    const auto boxB = b.firstBound();
    if (!boxA || !boxB) {
        return {0, 0};
    }
    const Rect ra = boxA->cgRect();
    const Rect rb = boxB->cgRect();
    return {std::hypot(ra.midX() - rb.midX(), ra.midY() - rb.midY()),
            std::abs(ra.height() - rb.height()) + std::abs(ra.width() - rb.width())};
}

}  // namespace

std::vector<std::vector<SceneMask>> MaskLanes::assign(const std::vector<SceneMask>& masks) {
    std::vector<std::size_t> order(masks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (masks[a].sourceStartMs != masks[b].sourceStartMs) {
            return masks[a].sourceStartMs < masks[b].sourceStartMs;
        }
        return masks[a].sourceEndMs < masks[b].sourceEndMs;
    });

    std::vector<std::vector<SceneMask>> lanes;
    for (const std::size_t index : order) {
        const SceneMask& mask = masks[index];
        std::optional<std::size_t> chosen;
        std::pair<double, double> best;
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            const SceneMask& last = lanes[lane].back();
            if (!(last.sourceEndMs <= mask.sourceStartMs)) {
                continue;
            }
            const auto near = nearness(last, mask);
            if (!chosen || near < best) {
                chosen = lane;
                best = near;
            }
        }
        if (chosen) {
            lanes[*chosen].push_back(mask);
        } else {
            lanes.push_back({mask});
        }
    }
    return lanes;
}

std::optional<std::size_t> MaskLanes::laneOf(std::string_view id, const std::vector<SceneMask>& masks) {
    const auto lanes = assign(masks);
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        for (const SceneMask& mask : lanes[lane]) {
            if (mask.id == id) {
                return lane;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tavrin

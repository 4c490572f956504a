#include "TavrinCore/Privacy/CoverPlan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "TavrinCore/Privacy/PrivacyLog.h"

namespace tavrin {

namespace {

// The box interval a time falls in: the keyframe at or before it and the one after it.
struct Bracket {
    const Keyframe* previous = nullptr;
    const Keyframe* next = nullptr;
};

// u is the time nudged by 0.01 ms so that a keyframe at exactly the asked time counts as reached.
std::optional<Bracket> bracket(const std::vector<Keyframe>& keyframes, double u) {
    if (keyframes.empty() || keyframes.back().ms <= u || u < keyframes.front().ms) {
        return std::nullopt;
    }
    const auto next = std::upper_bound(keyframes.begin(), keyframes.end(), u,
                                       [](double time, const Keyframe& keyframe) { return time < keyframe.ms; });
    return Bracket{&*(next - 1), &*next};
}

Rect interpolated(const Keyframe& previous, const Keyframe& next, double ms) {
    const double f = std::max(0.0, (ms - previous.ms) / (next.ms - previous.ms));
    const Rect a = previous.rect.standardized();
    const Rect b = next.rect.standardized();
    return Rect(a.minX() + (b.minX() - a.minX()) * f, a.minY() + (b.minY() - a.minY()) * f,
                a.width() + (b.width() - a.width()) * f, a.height() + (b.height() - a.height()) * f);
}

struct Boxes {
    std::array<Rect, 2> rects;
    std::size_t count = 0;
};

// Every box an item shows at a time. Where a text item changes size between two keyframes the position cannot be
// interpolated; both boxes are covered there instead of neither.
Boxes boxesAt(const std::vector<Keyframe>& keyframes, double ms, SensitiveKind kind) {
    if (const auto single = CoverPlan::box(keyframes, ms, kind)) {
        return {{*single, Rect()}, 1};
    }
    if (const auto around = bracket(keyframes, ms + 0.01)) {
        return {{around->previous->rect, around->next->rect}, 2};
    }
    return {};
}

}  // namespace

CoverPlan::CoverPlan(std::vector<SensitiveItem> items, double expandPx, const SensitiveItem::IDSet& dismissed,
                     Size sourceSize, bool assertsOnEmptyKeyframes)
    : expandPx_(expandPx), bounds_(0, 0, sourceSize.width, sourceSize.height) {
    const auto matches = SensitiveItem::segmentMatches(dismissed, items);
    int withoutKeyframes = 0;
    for (SensitiveItem& item : items) {
        if (item.isDismissedBy(dismissed, matches)) {
            continue;
        }
        if (item.keyframes.empty()) {
            ++withoutKeyframes;
            continue;
        }
        std::stable_sort(item.keyframes.begin(), item.keyframes.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.ms < b.ms; });
        items_.push_back(std::move(item));
    }
    if (assertsOnEmptyKeyframes && withoutKeyframes > 0) {
        qCDebug(privacyLog, "Cover plan left out %d item(s) without keyframes", withoutKeyframes);
    }
    std::stable_sort(items_.begin(), items_.end(),
                     [](const SensitiveItem& a, const SensitiveItem& b) { return a.startMs < b.startMs; });
    maxEndBefore_.reserve(items_.size());
    for (const SensitiveItem& item : items_) {
        maxEndBefore_.push_back(maxEndBefore_.empty() ? item.endMs : std::max(maxEndBefore_.back(), item.endMs));
    }
}

std::vector<CoverRect> CoverPlan::coversAtSourceMs(double ms) const {
    std::vector<CoverRect> covers;
    if (items_.empty() || !std::isfinite(ms)) {
        return covers;
    }
    const auto started = std::upper_bound(items_.begin(), items_.end(), ms,
                                          [](double time, const SensitiveItem& item) { return time < item.startMs; });
    for (auto i = started - items_.begin() - 1; i >= 0; --i) {
        if (maxEndBefore_[static_cast<std::size_t>(i)] <= ms) {
            break;
        }
        const SensitiveItem& item = items_[static_cast<std::size_t>(i)];
        if (item.endMs <= ms) {
            continue;
        }
        const Boxes boxes = boxesAt(item.keyframes, ms, item.kind);
        // Collected backwards, so the boxes of one item go in reverse too; the whole list is turned round below.
        for (std::size_t b = boxes.count; b-- > 0;) {
            Rect rect = boxes.rects[b].standardized();
            if (item.kind != SensitiveKind::face) {
                rect = Rect(rect.x() - expandPx_, rect.y() - expandPx_, rect.width() + 2 * expandPx_,
                            rect.height() + 2 * expandPx_);
            }
            const Rect clipped = rect.intersection(bounds_);
            if (clipped.isNull() || !(clipped.width() > 0) || !(clipped.height() > 0)) {
                continue;
            }
            covers.push_back({clipped, item.kind, item.id});
        }
    }
    std::reverse(covers.begin(), covers.end());
    return merged(std::move(covers));
}

std::optional<Rect> CoverPlan::box(const std::vector<Keyframe>& keyframes, double ms, SensitiveKind kind) {
    if (keyframes.empty()) {
        return std::nullopt;
    }
    const double u = ms + 0.01;
    if (keyframes.back().ms <= u) {
        return keyframes.back().rect;
    }
    if (u < keyframes.front().ms) {
        return keyframes.front().rect;
    }
    const auto around = bracket(keyframes, u);
    const Keyframe& previous = *around->previous;
    const Keyframe& next = *around->next;
    if (previous.hold.value_or(false)) {
        return previous.rect;
    }
    if (kind == SensitiveKind::face || sameSize(previous.rect, next.rect)) {
        return interpolated(previous, next, ms);
    }
    return std::nullopt;
}

bool CoverPlan::sameSize(const Rect& a, const Rect& b) {
    const Rect sa = a.standardized();
    const Rect sb = b.standardized();
    return std::abs(sa.width() - sb.width()) <= 0.15 * std::max(sa.width(), sb.width()) &&
           std::abs(sa.height() - sb.height()) <= 0.15 * std::max(sa.height(), sb.height());
}

std::vector<CoverRect> CoverPlan::merged(std::vector<CoverRect> covers) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < covers.size() && !joined; ++i) {
            if (covers[i].kind == SensitiveKind::face) {
                continue;
            }
            for (std::size_t j = i + 1; j < covers.size(); ++j) {
                if (covers[j].kind == SensitiveKind::face) {
                    continue;
                }
                const Rect a = covers[i].rect.standardized();
                const Rect b = covers[j].rect.standardized();
                const double h = std::min(a.height(), b.height());
                const double overlapY = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
                const double gapX = std::max(a.minX(), b.minX()) - std::min(a.maxX(), b.maxX());
                if (overlapY >= h / 2 && gapX < h / 2) {
                    covers[i].rect = a.unionWith(b);
                    covers.erase(covers.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    return covers;
}

}  // namespace tavrin

#include "TavrinCore/Screenshot/Scrolling/ScrollStitcher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include <QPainter>
#include <QRegion>

namespace tavrin {

namespace {

constexpr double acceptedMisfit = 0.1;
constexpr int rejectionsBeforeBest = 3;
constexpr int ringTolerance = 12;

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

const QImage& ScrollStitcher::Pending::bytes() const {
    if (cached.isNull()) {
        cached = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return cached;
}

bool ScrollStitcher::Canvas::extend(int length) {
    while (static_cast<long>(tiles.size()) * tileLength < length) {
        QImage tile = axis == ScrollAxis::vertical ? QImage(across, tileLength, QImage::Format_ARGB32_Premultiplied)
                                                   : QImage(tileLength, across, QImage::Format_ARGB32_Premultiplied);
        if (tile.isNull()) {
            return false;
        }
        tile.fill(0);
        tiles.push_back(std::move(tile));
    }
    return true;
}

void ScrollStitcher::Canvas::place(const QImage& image, int position, const std::vector<QRect>* clips) {
    const bool vertical = axis == ScrollAxis::vertical;
    const int size = vertical ? image.height() : image.width();
    if (image.isNull() || size <= 0) {
        return;
    }
    const int first = std::max(0, floorDiv(position, tileLength));
    const int last = std::min(static_cast<int>(tiles.size()) - 1, floorDiv(position + size - 1, tileLength));
    for (int k = first; k <= last; ++k) {
        QImage& tile = tiles[std::size_t(k)];
        const int offset = position - k * tileLength;
        QPainter painter(&tile);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (clips != nullptr) {
            QRegion region;
            for (const QRect& r : *clips) {
                region += vertical ? QRect(r.x(), r.y() - k * tileLength, r.width(), r.height())
                                   : QRect(r.y() - k * tileLength, r.x(), r.height(), r.width());
            }
            painter.setClipRegion(region);
        }
        painter.drawImage(vertical ? QPoint(0, offset) : QPoint(offset, 0), image);
    }
}

std::optional<std::array<std::uint8_t, 3>> ScrollStitcher::Canvas::pixel(int acrossAt, int alongAt) const {
    if (alongAt < 0 || acrossAt < 0 || acrossAt >= across) {
        return std::nullopt;
    }
    const std::size_t k = std::size_t(alongAt / tileLength);
    if (k >= tiles.size() || tiles[k].isNull()) {
        return std::nullopt;
    }
    const int inTile = alongAt % tileLength;
    const bool vertical = axis == ScrollAxis::vertical;
    const int row = vertical ? inTile : acrossAt;
    const int column = vertical ? acrossAt : inTile;
    const std::uint8_t* p = tiles[k].constScanLine(row) + std::size_t(column) * 4;
    return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
}

std::optional<QImage> ScrollStitcher::Canvas::image(int from, int to, double scale, int trim) const {
    const int acrossSize = std::max(1, static_cast<int>(std::round((across - trim) * scale)));
    const int alongSize = std::max(1, static_cast<int>(std::round((to - from) * scale)));
    const bool vertical = axis == ScrollAxis::vertical;
    QImage result = vertical ? QImage(acrossSize, alongSize, QImage::Format_ARGB32_Premultiplied)
                             : QImage(alongSize, acrossSize, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) {
        return std::nullopt;
    }
    result.fill(0);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const int start = static_cast<int>(k) * tileLength;
        if (start >= to || start + tileLength <= from) {
            continue;
        }
        const double lead = (start - from) * scale;
        const QRectF target = vertical ? QRectF(0, lead, across * scale, tileLength * scale)
                                       : QRectF(lead, 0, tileLength * scale, across * scale);
        painter.drawImage(target, tiles[k]);
    }
    painter.end();
    return result;
}

ScrollStitcher::ScrollStitcher(const QImage& first, const QRect& region, ScrollAxis axis)
    : axis_(axis), frameSize_(first.size()),
      regionStart_(axis == ScrollAxis::vertical ? region.y() : region.x()),
      mask_(region.width(), region.height(), axis) {
    length_ = alongSize(first);
    canvas_.axis = axis;
    canvas_.across = axis == ScrollAxis::vertical ? first.width() : first.height();
    if (!canvas_.extend(length_)) {
        valid_ = false;
        return;
    }
    canvas_.place(first, 0, nullptr);
    const QImage compared = first.copy(region);
    if (!compared.isNull() && compared.size() == region.size()) {
        pending_.push_back(std::make_shared<const Pending>(Pending{compared, regionStart_, alongSize(compared), {}}));
    }
}

QRect ScrollStitcher::toCanvas(const QRect& r, int position) const {
    if (axis_ == ScrollAxis::vertical) {
        return {r.x(), r.y() + position, r.width(), r.height()};
    }
    return {r.y(), r.x() + position, r.height(), r.width()};
}

QRect ScrollStitcher::toFrame(const QRect& r, int position) const {
    if (axis_ == ScrollAxis::vertical) {
        return {r.x(), r.y() - position, r.width(), r.height()};
    }
    return {r.y() - position, r.x(), r.height(), r.width()};
}

bool ScrollStitcher::append(const ScrollFrame& next, const ScrollFrame& previous, int offset) {
    if (offset <= 0 || !valid_) {
        return valid_;
    }
    const int oldLength = length_;
    if (!canvas_.extend(oldLength + offset)) {
        return false;
    }
    mask_.observe(previous.pixels, next.pixels, offset);
    length_ = oldLength + offset;
    const QImage& image = next.image;
    const QRect strip = axis_ == ScrollAxis::vertical ? QRect(0, image.height() - offset, image.width(), offset)
                                                      : QRect(image.width() - offset, 0, offset, image.height());
    const QImage pasted = image.copy(strip);
    if (!pasted.isNull()) {
        canvas_.place(pasted, oldLength, nullptr);
    }
    pending_.push_back(std::make_shared<const Pending>(Pending{image, length_ - alongSize(image), offset, {}}));
    if (pending_.size() > pendingLimit) {
        const PendingRef oldest = pending_.front();
        markDirty(*oldest);
        pending_.erase(pending_.begin());
        paint(oldest, false);
        for (const auto& frame : std::vector<PendingRef>(pending_)) {
            paint(frame, false);
        }
    }
    return true;
}

void ScrollStitcher::markDirty(const Pending& frame) {
    if (!removesFixedElements) {
        return;
    }
    const int size = alongSize(frame.image);
    for (const QRect& r : mask_.coveredRects(size - frame.pasted, size)) {
        dirty_.push_back(toCanvas(r, frame.position));
        misfits_.push_back(0);
        best_.emplace_back(std::nullopt);
        strip_.push_back(strips_);
    }
    ++strips_;
}

std::vector<std::vector<std::size_t>> ScrollStitcher::patches() const {
    std::vector<std::size_t> parent(dirty_.size());
    std::iota(parent.begin(), parent.end(), std::size_t(0));
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        const QRect grown = dirty_[i].adjusted(-1, -1, 1, 1);
        for (std::size_t j = i + 1; j < dirty_.size(); ++j) {
            if (strip_[i] == strip_[j] && grown.intersects(dirty_[j])) {
                const std::size_t ri = root(i);
                const std::size_t rj = root(j);
                if (ri != rj) {
                    parent[rj] = ri;
                }
            }
        }
    }
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::ptrdiff_t> groupOf(dirty_.size(), -1);
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        const std::size_t r = root(i);
        if (groupOf[r] < 0) {
            groupOf[r] = static_cast<std::ptrdiff_t>(groups.size());
            groups.emplace_back();
        }
        groups[std::size_t(groupOf[r])].push_back(i);
    }
    return groups;
}

double ScrollStitcher::misfit(const Pending& frame, const std::vector<std::size_t>& patch) const {
    const QImage& bytes = frame.bytes();
    const int frameWidth = bytes.width();
    const int frameHeight = bytes.height();
    int used = 0;
    int mismatches = 0;
    const auto sample = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= canvas_.across || y >= length_) {
            return;
        }
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        for (const QRect& r : dirty_) {
            if (cx >= r.x() && cx < r.x() + r.width() && cy >= r.y() && cy < r.y() + r.height()) {
                return;
            }
        }
        const int fx = axis_ == ScrollAxis::vertical ? x : y - frame.position;
        const int fy = axis_ == ScrollAxis::vertical ? y - frame.position : x;
        if (fx < 0 || fy < 0 || fx >= frameWidth || fy >= frameHeight) {
            return;
        }
        const auto canvasPixel = canvas_.pixel(x, y);
        if (!canvasPixel) {
            return;
        }
        ++used;
        const std::uint8_t* p = bytes.constScanLine(fy) + std::size_t(fx) * 4;
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(p[c]) - int((*canvasPixel)[std::size_t(c)])) > ringTolerance) {
                ++mismatches;
                return;
            }
        }
    };
    for (const std::size_t index : patch) {
        const QRect& r = dirty_[index];
        const int x0 = r.x();
        const int y0 = r.y();
        const int x1 = r.x() + r.width();
        const int y1 = r.y() + r.height();
        for (int x = x0 - 2; x <= x1 + 1; x += 2) {
            sample(x, y0 - 2);
            sample(x, y1 + 1);
        }
        for (int y = y0 - 2; y <= y1 + 1; y += 2) {
            sample(x0 - 2, y);
            sample(x1 + 1, y);
        }
    }
    return used < 6 ? 0 : double(mismatches) / double(used);
}

void ScrollStitcher::paint(const PendingRef& frame, bool force) {
    if (!removesFixedElements || dirty_.empty()) {
        return;
    }
    const std::vector<bool> covered = mask_.repairCovered();
    std::vector<QRect> queued;
    std::vector<bool> done(dirty_.size(), false);
    bool anyDone = false;
    for (const auto& patch : patches()) {
        const bool clear = std::all_of(patch.begin(), patch.end(), [&](std::size_t i) {
            return mask_.isClear(toFrame(dirty_[i], frame->position), covered);
        });
        if (!clear) {
            continue;
        }
        const double score = misfit(*frame, patch);
        if (score <= acceptedMisfit) {
            for (const std::size_t i : patch) {
                queued.push_back(dirty_[i]);
                done[i] = true;
            }
            anyDone = true;
            continue;
        }
        int largest = 0;
        for (const std::size_t i : patch) {
            ++misfits_[i];
            if (!best_[i] || score < best_[i]->score) {
                best_[i] = Best{score, frame};
            }
            largest = std::max(largest, misfits_[i]);
        }
        if (!force && largest < rejectionsBeforeBest) {
            continue;
        }
        const auto& first = best_[patch.front()];
        if (!first) {
            continue;
        }
        std::vector<QRect> rects;
        for (const std::size_t i : patch) {
            rects.push_back(dirty_[i]);
            done[i] = true;
        }
        canvas_.place(first->frame->image, first->frame->position, &rects);
        anyDone = true;
    }
    if (!anyDone) {
        return;
    }
    if (!queued.empty()) {
        canvas_.place(frame->image, frame->position, &queued);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        if (done[i]) {
            continue;
        }
        dirty_[kept] = dirty_[i];
        misfits_[kept] = misfits_[i];
        best_[kept] = best_[i];
        strip_[kept] = strip_[i];
        ++kept;
    }
    dirty_.resize(kept);
    misfits_.resize(kept);
    best_.resize(kept);
    strip_.resize(kept);
}

QSize ScrollStitcher::size() const {
    const int trim = removesFixedElements ? mask_.trailingTrim() : 0;
    if (axis_ == ScrollAxis::vertical) {
        return {frameSize_.width() - trim, length_};
    }
    return {length_, frameSize_.height() - trim};
}

std::optional<QImage> ScrollStitcher::render() const {
    ScrollStitcher copy = *this;
    for (const auto& frame : copy.pending_) {
        copy.markDirty(*frame);
    }
    for (const auto& frame : copy.pending_) {
        copy.paint(frame, false);
    }
    for (const auto& frame : copy.pending_) {
        copy.paint(frame, true);
    }
    const int trim = removesFixedElements ? mask_.trailingTrim() : 0;
    return copy.canvas_.image(0, length_, 1, trim);
}

std::optional<QImage> ScrollStitcher::preview(int across, int along) const {
    const double scale = std::min(1.0, double(across) / double(std::max(1, canvas_.across)));
    if (!(scale > 0)) {
        return std::nullopt;
    }
    const int visible = std::min(length_, static_cast<int>(along / scale));
    return canvas_.image(length_ - visible, length_, scale, 0);
}

}  // namespace tavrin

#include "TavrinCore/Scanning/TextMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <opencv2/imgproc.hpp>

namespace tavrin {

namespace {

struct Entry {
    int index = 0;
    int x = 0;
    int y = 0;
    TileSignature sig;
};

struct Explained {
    int count = 0;
    float error = 0;
    std::vector<int> tiles;
};

std::optional<Explained> explainedBy(const std::vector<Entry>& entries, int shift, int atLeast, const LumaFrame& previous,
                                     int side, bool vertical) {
    Explained result;
    const int total = static_cast<int>(entries.size());
    for (int k = 0; k < total; ++k) {
        if (result.count + (total - k) < atLeast) {
            return std::nullopt;
        }
        const Entry& entry = entries[static_cast<std::size_t>(k)];
        const int x = vertical ? entry.x : entry.x - shift;
        const int y = vertical ? entry.y - shift : entry.y;
        if (x < 0 || y < 0 || x + side > previous.width || y + side > previous.height) {
            continue;
        }
        const std::optional<TileSignature> prev = previous.signature(x, y, side);
        if (!prev) {
            continue;
        }
        float distance = 0;
        float energyNow = 0;
        float energyBefore = 0;
        for (std::size_t lane = 0; lane < 16; ++lane) {
            distance += std::fabs(entry.sig.blocks[lane] - prev->blocks[lane]);
            energyNow += std::fabs(entry.sig.blocks[lane]);
            energyBefore += std::fabs(prev->blocks[lane]);
        }
        const float energy = std::max(energyNow, energyBefore);
        if (distance <= 0.3F * energy + 24.0F && energy >= 64.0F) {
            result.tiles.push_back(entry.index);
            ++result.count;
            result.error += distance;
        }
    }
    if (result.count >= atLeast) {
        return result;
    }
    return std::nullopt;
}

std::optional<std::pair<int, std::vector<int>>> bestShift(const std::vector<Entry>& entries,
                                                          const std::vector<int>& guesses, const LumaFrame& previous,
                                                          int side, bool vertical) {
    const int n = static_cast<int>(entries.size());
    const int need = std::max(static_cast<int>(std::ceil(0.5 * n)), 1);
    if (!guesses.empty()) {
        const int strict = std::max(static_cast<int>(std::ceil(0.8 * n)), need);
        std::set<int> tried;
        for (const int guess : guesses) {
            if (guess == 0) {
                continue;
            }
            for (const int candidate : {guess, guess - 1, guess + 1}) {
                if (candidate == 0 || !tried.insert(candidate).second) {
                    continue;
                }
                if (auto found = explainedBy(entries, candidate, strict, previous, side, vertical)) {
                    return std::make_pair(candidate, std::move(found->tiles));
                }
            }
        }
    }
    std::optional<std::pair<int, Explained>> best;
    for (int magnitude = 1; magnitude <= 64; ++magnitude) {
        for (const int shift : {-magnitude, magnitude}) {
            const int atLeast = best ? std::max(best->second.count, need) : need;
            auto found = explainedBy(entries, shift, atLeast, previous, side, vertical);
            if (!found) {
                continue;
            }
            if (!best || found->count > best->second.count ||
                (found->count == best->second.count && found->error < best->second.error)) {
                best = std::make_pair(shift, std::move(*found));
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return std::make_pair(best->first, std::move(best->second.tiles));
}

// The shift of a column (or row) in a step: its entry, else 0 when none of its tiles changed, else unknown.
std::optional<int> shiftOf(const MotionStep& step, const std::map<int, int>& shifts, int key, const TileGrid& grid,
                           bool column) {
    if (const auto found = shifts.find(key); found != shifts.end()) {
        return found->second;
    }
    const int count = column ? grid.rows : grid.columns;
    for (int k = 0; k < count; ++k) {
        const int tile = column ? key + k * grid.columns : key * grid.columns + k;
        if (TileSets::contains(step.changed, tile)) {
            return std::nullopt;
        }
    }
    return 0;
}

}  // namespace

std::shared_ptr<LumaFrame> LumaFrame::make(const QImage& bgra) {
    if (!isBGRAPicture(bgra) || bgra.isNull()) {
        throw TileChangeError(static_cast<int>(bgra.format()));
    }
    auto frame = std::make_shared<LumaFrame>();
    const int w = bgra.width();
    const int h = bgra.height();
    frame->width = w;
    frame->height = h;
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    frame->integral.assign(static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1), 0);
    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    for (int y = 0; y < h; ++y) {
        const uchar* row = bgra.constScanLine(y);
        std::uint8_t* out = luma.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const std::uint32_t* above = frame->integral.data() + static_cast<std::size_t>(y) * stride;
        std::uint32_t* line = frame->integral.data() + static_cast<std::size_t>(y + 1) * stride;
        std::uint32_t running = 0;
        for (int x = 0; x < w; ++x) {
            const uchar* p = row + 4 * x;
            const auto value = static_cast<std::uint8_t>((29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8);
            out[x] = value;
            running += value;
            line[x + 1] = running + above[x + 1];
        }
    }
    if (w < 3 || h < 3) {
        frame->smooth = std::move(luma);
    } else {
        frame->smooth.resize(luma.size());
        const cv::Mat source(h, w, CV_8UC1, luma.data());
        cv::Mat blurred(h, w, CV_8UC1, frame->smooth.data());
        cv::blur(source, blurred, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    }
    return frame;
}

std::optional<TileSignature> LumaFrame::signature(int x, int y, int side) const {
    if (integral.empty()) {
        return std::nullopt;
    }
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    auto at = [&](int row, int column) {
        return integral[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column)];
    };
    TileSignature signature;
    float total = 0;
    for (int r = 0; r < 4; ++r) {
        const int y0 = y + side * r / 4;
        const int y1 = y + side * (r + 1) / 4;
        for (int c = 0; c < 4; ++c) {
            const int x0 = x + side * c / 4;
            const int x1 = x + side * (c + 1) / 4;
            const std::uint32_t sum = at(y1, x1) + at(y0, x0) - at(y0, x1) - at(y1, x0);
            int area = (x1 - x0) * (y1 - y0);
            if (area < 2) {
                area = 1;
            }
            const float mean = static_cast<float>(sum) / static_cast<float>(area);
            signature.blocks[static_cast<std::size_t>(4 * r + c)] = mean;
            total += mean;
        }
    }
    const float average = 0.0625F * total;
    for (float& lane : signature.blocks) {
        lane -= average;
    }
    return signature;
}

std::optional<Appearance::Similarity> Appearance::similarity(const LumaFrame& frame, int x, int y) const {
    const int c0 = std::max(0, -x);
    const int c1 = std::min(frame.width - x, width);
    const int r0 = std::max(0, -y);
    const int r1 = std::min(frame.height - y, height);
    const int ow = c1 - c0;
    const int oh = r1 - r0;
    if (ow < 0.15 * width || oh < 0.15 * height || ow < 2 || oh < 2) {
        return std::nullopt;
    }
    float so = 0;
    float sp = 0;
    float soo = 0;
    float spp = 0;
    float sop = 0;
    for (int row = r0; row < r1; ++row) {
        const std::uint8_t* o = frame.smooth.data() + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(frame.width) +
                                static_cast<std::size_t>(x);
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        // Whole rows are summed exactly in integers, then added in single precision.
        std::uint32_t rowO = 0;
        std::uint32_t rowP = 0;
        std::uint32_t rowOO = 0;
        std::uint32_t rowPP = 0;
        std::uint32_t rowOP = 0;
        for (int column = c0; column < c1; ++column) {
            const std::uint32_t a = o[column];
            const std::uint32_t b = p[column];
            rowO += a;
            rowP += b;
            rowOO += a * a;
            rowPP += b * b;
            rowOP += a * b;
        }
        so += static_cast<float>(rowO);
        sp += static_cast<float>(rowP);
        soo += static_cast<float>(rowOO);
        spp += static_cast<float>(rowPP);
        sop += static_cast<float>(rowOP);
    }
    const float n = static_cast<float>(ow) * static_cast<float>(oh);
    const float mo = so / n;
    const float mp = sp / n;
    const float vo = soo / n - mo * mo;
    const float vp = spp / n - mp * mp;
    const float sdo = std::sqrt(std::max(0.0F, vo));
    const float sdp = std::sqrt(std::max(0.0F, vp));
    if (sdp < 0.15F * contrast || sdo < 0.15F * contrast) {
        return std::nullopt;
    }
    if (vo > 0.25F && vp > 1.0F) {
        return Similarity{(sop / n - mo * mp) / std::sqrt(vo * vp), sdo / std::max(1.0F, sdp)};
    }
    return Similarity{0, sdo / std::max(1.0F, contrast)};
}

MotionStep MotionStep::then(const MotionStep& next, const TileGrid& grid) const {
    MotionStep result;
    result.moved = TileSets::united(moved, next.moved);
    result.changed = TileSets::united(changed, next.changed);
    auto combine = [&](const std::map<int, int>& mine, const std::map<int, int>& theirs, std::map<int, int>& into,
                       bool column) {
        std::set<int> keys;
        for (const auto& [key, value] : mine) {
            keys.insert(key);
        }
        for (const auto& [key, value] : theirs) {
            keys.insert(key);
        }
        for (const int key : keys) {
            const std::optional<int> a = shiftOf(*this, mine, key, grid, column);
            const std::optional<int> b = shiftOf(next, theirs, key, grid, column);
            if (a && b && *a + *b != 0) {
                into[key] = *a + *b;
            }
        }
    };
    combine(vertical, next.vertical, result.vertical, true);
    combine(horizontal, next.horizontal, result.horizontal, false);
    return result;
}

namespace MotionMeasure {

MotionStep measure(const LumaFrame& previous, const LumaFrame& current, const TileGrid& grid, const TileSet& changed,
                   const std::optional<MotionStep>& hint) {
    MotionStep result;
    result.changed = changed;
    if (changed.empty() || previous.width != current.width || previous.height != current.height ||
        !previous.hasIntegral() || !current.hasIntegral() || grid.columns == 0) {
        return result;
    }
    std::map<int, std::vector<Entry>> columns;
    for (const int i : changed) {
        const Rect r = grid.rect(i);
        if (static_cast<int>(r.width()) != grid.tile || static_cast<int>(r.height()) != grid.tile) {
            continue;
        }
        const int x = static_cast<int>(r.x());
        const int y = static_cast<int>(r.y());
        if (x + grid.tile > current.width || y + grid.tile > current.height) {
            continue;
        }
        const std::optional<TileSignature> sig = current.signature(x, y, grid.tile);
        if (!sig) {
            continue;
        }
        columns[i % grid.columns].push_back(Entry{i, x, y, *sig});
    }
    std::set<int> moved;
    for (const auto& [column, entries] : columns) {
        std::vector<int> guesses;
        if (hint) {
            if (const auto found = hint->vertical.find(column); found != hint->vertical.end()) {
                guesses.push_back(found->second);
            }
        }
        if (const auto left = result.vertical.find(column - 1); left != result.vertical.end()) {
            guesses.push_back(left->second);
        }
        if (auto best = bestShift(entries, guesses, previous, grid.tile, true)) {
            result.vertical[column] = best->first;
            moved.insert(best->second.begin(), best->second.end());
        }
    }
    std::map<int, std::vector<Entry>> rows;
    for (const auto& [column, entries] : columns) {
        for (const Entry& entry : entries) {
            if (!moved.contains(entry.index)) {
                rows[entry.index / grid.columns].push_back(entry);
            }
        }
    }
    for (auto& [row, entries] : rows) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
        std::vector<int> guesses;
        if (hint) {
            if (const auto found = hint->horizontal.find(row); found != hint->horizontal.end()) {
                guesses.push_back(found->second);
            }
        }
        if (const auto above = result.horizontal.find(row - 1); above != result.horizontal.end()) {
            guesses.push_back(above->second);
        }
        if (auto best = bestShift(entries, guesses, previous, grid.tile, false)) {
            result.horizontal[row] = best->first;
            moved.insert(best->second.begin(), best->second.end());
        }
    }
    result.moved.assign(moved.begin(), moved.end());
    return result;
}

}  // namespace MotionMeasure

}  // namespace tavrin

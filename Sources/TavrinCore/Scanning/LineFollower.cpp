#include "TavrinCore/Scanning/LineFollower.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <unordered_set>

#include "TavrinCore/Scanning/FaceDetector.h"

namespace tavrin {

namespace {

struct Range {
    int first = 0;
    int last = -1;
};

Range columnsUnder(int x, int w, const TileGrid& grid) {
    return {std::max(0, x / grid.tile), std::min(grid.columns - 1, std::max(0, (x + w - 1) / grid.tile))};
}

Range rowsUnder(int y, int h, const TileGrid& grid) {
    return {std::max(0, y / grid.tile), std::min(grid.rows - 1, std::max(0, (y + h - 1) / grid.tile))};
}

bool isAcceptable(const std::optional<Appearance::Similarity>& score) {
    return score && score->correlation >= 0.7F && score->contrast >= 0.15F && score->contrast <= 6.6666665F;
}

long long keyOf(int x, int y) { return static_cast<long long>(x) * 100003 + y; }

std::vector<int> distinctShifts(const std::map<int, int>& shifts, Range range) {
    std::vector<int> values;
    for (int key = range.first; key <= range.last; ++key) {
        if (const auto found = shifts.find(key); found != shifts.end() &&
                                                 std::find(values.begin(), values.end(), found->second) == values.end()) {
            values.push_back(found->second);
        }
    }
    return values;
}

// The one shift every key of the range has, when they all have the same non-zero one.
std::optional<int> uniformShift(const std::map<int, int>& shifts, Range range) {
    if (range.last < range.first) {
        return std::nullopt;
    }
    std::optional<int> shift;
    for (int key = range.first; key <= range.last; ++key) {
        const auto found = shifts.find(key);
        if (found == shifts.end() || (shift && *shift != found->second)) {
            return std::nullopt;
        }
        shift = found->second;
    }
    if (shift && *shift == 0) {
        return std::nullopt;
    }
    return shift;
}

std::string lineKey(const std::string& text) {
    std::string key;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

struct Box {
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
};

Box lumaBox(const Rect& box, const LumaFrame& frame, Point scale) {
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX() / scale.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.minY() / scale.y)));
    const int x1 = std::min(frame.width, static_cast<int>(std::ceil(box.maxX() / scale.x)));
    const int y1 = std::min(frame.height, static_cast<int>(std::ceil(box.maxY() / scale.y)));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TileSet LineFollower::tilesUnder(int x, int y, int w, int h, const TileGrid& grid) {
    TileSet tiles;
    if (x + w <= 0 || y + h <= 0 || grid.columns == 0) {
        return tiles;
    }
    const Range columns = columnsUnder(x, w, grid);
    const Range rows = rowsUnder(y, h, grid);
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int column = columns.first; column <= columns.last; ++column) {
            tiles.push_back(row * grid.columns + column);
        }
    }
    return tiles;
}

std::optional<LineFollower::Cut> LineFollower::cut(const Rect& box, const LumaFrame& frame, Point scale) {
    const Box b = lumaBox(box, frame, scale);
    if (b.w <= 3 || b.h <= 3) {
        return std::nullopt;
    }
    Cut result;
    result.x = b.x0;
    result.y = b.y0;
    result.look.width = b.w;
    result.look.height = b.h;
    result.look.pixels.resize(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
    float sum = 0;
    float squares = 0;
    for (int row = 0; row < b.h; ++row) {
        const std::uint8_t* source =
            frame.smooth.data() + static_cast<std::size_t>(b.y0 + row) * static_cast<std::size_t>(frame.width) +
            static_cast<std::size_t>(b.x0);
        std::uint8_t* target = result.look.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(b.w);
        for (int column = 0; column < b.w; ++column) {
            target[column] = source[column];
            sum += static_cast<float>(source[column]);
            squares += static_cast<float>(source[column]) * static_cast<float>(source[column]);
        }
    }
    const float n = static_cast<float>(b.w) * static_cast<float>(b.h);
    const float mean = sum / n;
    const float variance = std::max(0.0F, squares / n - mean * mean);
    if (variance < 9) {
        return std::nullopt;
    }
    result.look.contrast = std::sqrt(variance);
    return result;
}

std::optional<LineFollower::Position> LineFollower::place(const Appearance& look, Position from,
                                                          const MotionStep& step, bool backward,
                                                          const TileSet& changed, const LumaFrame& frame,
                                                          const TileGrid& grid) {
    const int d = backward ? -1 : 1;
    const int x = from.x;
    const int y = from.y;
    std::vector<Position> candidates = {from};
    const std::vector<int> verticals = distinctShifts(step.vertical, columnsUnder(x, look.width, grid));
    const std::vector<int> horizontals = distinctShifts(step.horizontal, rowsUnder(y, look.height, grid));
    for (const int s : verticals) {
        const int shifted = y + d * s;
        for (int k = -2; k <= 2; ++k) {
            candidates.push_back({x, shifted + k});
        }
    }
    for (const int s : horizontals) {
        const int shifted = x + d * s;
        for (int k = -2; k <= 2; ++k) {
            candidates.push_back({shifted + k, y});
        }
    }
    if (verticals.empty() && horizontals.empty()) {
        const TileSet under = tilesUnder(x, y, look.width, look.height, grid);
        if (std::any_of(under.begin(), under.end(), [&](int tile) { return TileSets::contains(changed, tile); })) {
            candidates.push_back({x, y - 1});
            candidates.push_back({x, y + 1});
            candidates.push_back({x - 1, y});
            candidates.push_back({x + 1, y});
        }
    }
    std::unordered_set<long long> evaluated;
    auto best = [&](const std::vector<Position>& positions) -> std::optional<Position> {
        std::optional<Position> found;
        float correlation = 0;
        for (const Position& p : positions) {
            if (!evaluated.insert(keyOf(p.x, p.y)).second) {
                continue;
            }
            const auto score = look.similarity(frame, p.x, p.y);
            if (isAcceptable(score) && (!found || score->correlation > correlation)) {
                found = p;
                correlation = score->correlation;
            }
        }
        return found;
    };
    if (auto found = best(candidates)) {
        return found;
    }
    std::vector<Position> sweep;
    auto directions = [&](const std::vector<int>& shifts) {
        std::vector<int> values;
        for (const int s : shifts) {
            const int e = (s > 0 ? 1 : -1) * d;
            if (std::find(values.begin(), values.end(), e) == values.end()) {
                values.push_back(e);
            }
        }
        return values;
    };
    for (const int e : directions(verticals)) {
        for (int k = 1; k <= 64; ++k) {
            sweep.push_back({x, y + k * e});
        }
    }
    for (const int e : directions(horizontals)) {
        for (int k = 1; k <= 64; ++k) {
            sweep.push_back({x + k * e, y});
        }
    }
    return best(sweep);
}

void LineFollower::remember(std::shared_ptr<const LumaFrame> frame, const MotionStep& step, double atMs,
                            const TileGrid& grid) {
    frameTimes_.push_back(atMs);
    Kept entry{atMs, frame, step};
    if (newest_) {
        const long long pixels = static_cast<long long>(frame->width) * frame->height;
        const long long capacity = pixels <= 4'000'000 ? 48'000'000 / std::max(1LL, pixels) : 12;
        if (!history_.empty() && newest_->ms - history_.back().ms < historyMs / static_cast<double>(capacity)) {
            entry.step = newest_->step.then(step, grid);
        } else {
            history_.push_back(std::move(*newest_));
        }
        while (!history_.empty() &&
               (static_cast<long long>(history_.size()) > capacity || history_.front().ms < atMs - historyMs)) {
            history_.pop_front();
        }
    }
    newest_ = std::move(entry);
    const double earliest = history_.empty() ? atMs : history_.front().ms;
    while (!frameTimes_.empty() && frameTimes_.front() < earliest) {
        frameTimes_.pop_front();
    }
}

void LineFollower::follow(const MotionStep& step, const TileSet& changed, const LumaFrame& frame, double atMs,
                          const TileGrid& grid) {
    if (watchers_.empty() || (step.changed.empty() && changed.empty())) {
        return;
    }
    std::vector<Watcher> kept;
    kept.reserve(watchers_.size());
    for (Watcher& watcher : watchers_) {
        const TileSet under = tilesUnder(watcher.x, watcher.y, watcher.look.width, watcher.look.height, grid);
        const bool touched = std::any_of(under.begin(), under.end(), [&](int tile) {
            return TileSets::contains(changed, tile) || TileSets::contains(step.changed, tile);
        });
        if (!touched) {
            kept.push_back(std::move(watcher));
            continue;
        }
        const std::optional<Position> found =
            place(watcher.look, {watcher.x, watcher.y}, step, false, changed, frame, grid);
        if (!found) {
            tracks_[static_cast<std::size_t>(watcher.id)].untilMs = atMs;
            continue;
        }
        if (found->x != watcher.x || found->y != watcher.y) {
            LineTrack& track = tracks_[static_cast<std::size_t>(watcher.id)];
            track.ms.push_back(atMs);
            track.dx.push_back(scale_.x * (found->x - watcher.originX));
            track.dy.push_back(scale_.y * (found->y - watcher.originY));
            watcher.x = found->x;
            watcher.y = found->y;
        }
        kept.push_back(std::move(watcher));
    }
    watchers_ = std::move(kept);
}

int LineFollower::start(const TextLine& line, double atMs, Point scale, const TileGrid& grid) {
    scale_ = scale;
    if (!newest_) {
        return -1;
    }
    const LumaFrame& frame = *newest_->frame;
    const Box b = lumaBox(line.box, frame, scale);
    if (b.w <= 3 || b.h <= 3) {
        return -1;
    }
    const std::string key = lineKey(line.text);
    const Rect placed(b.x0, b.y0, b.w, b.h);
    for (const Watcher& watcher : watchers_) {
        if (watcher.text == key &&
            intersectionOverUnion(Rect(watcher.x, watcher.y, watcher.look.width, watcher.look.height), placed) >= 0.5) {
            return watcher.id;
        }
    }
    std::optional<Cut> patch = cut(line.box, frame, scale);
    if (!patch) {
        return -1;
    }
    Rect box = Rect(b.x0 * scale.x, b.y0 * scale.y, b.w * scale.x, b.h * scale.y).intersection(line.box);
    if (box.isNull() || box.isEmpty()) {
        box = line.box;
    }
    const Walk walk = walkBack(patch->look, b.x0, b.y0, grid, false);
    LineTrack track;
    track.box = box;
    track.fromMs = walk.fromMs;
    track.untilMs = atMs + 1;
    track.runsOn = false;
    for (const auto& [ms, p] : walk.path) {
        track.ms.push_back(ms);
        track.dx.push_back((p.x - b.x0) * scale.x);
        track.dy.push_back((p.y - b.y0) * scale.y);
    }
    tracks_.push_back(std::move(track));
    const int id = static_cast<int>(tracks_.size()) - 1;
    watchers_.push_back(Watcher{id, key, std::move(patch->look), b.x0, b.y0, b.x0, b.y0});
    if (watchers_.size() > static_cast<std::size_t>(maxWatchers)) {
        watchers_.erase(watchers_.begin(), watchers_.end() - maxWatchers);
    }
    return id;
}

LineFollower::Walk LineFollower::walkBack(const Appearance& look, int x, int y, const TileGrid& grid,
                                          bool overEdge) const {
    Walk walk;
    if (!newest_) {
        return walk;
    }
    std::vector<std::pair<double, Position>> positions = {{newest_->ms, {x, y}}};
    Position current{x, y};
    const MotionStep* step = &newest_->step;
    std::optional<double> absentMs;
    for (auto entry = history_.rbegin(); entry != history_.rend(); ++entry) {
        const LumaFrame& frame = *entry->frame;
        if (const auto found = place(look, current, *step, true, step->changed, frame, grid)) {
            current = *found;
        } else if (!overEdge) {
            absentMs = entry->ms;
            break;
        } else {
            if (const auto s = uniformShift(step->vertical, columnsUnder(current.x, look.width, grid))) {
                current.y -= *s;
            } else if (const auto s2 = uniformShift(step->horizontal, rowsUnder(current.y, look.height, grid))) {
                current.x -= *s2;
            } else {
                absentMs = entry->ms;
                break;
            }
            const int visibleWidth = std::min(frame.width, current.x + look.width) - std::max(0, current.x);
            const int visibleHeight = std::min(frame.height, current.y + look.height) - std::max(0, current.y);
            if (visibleWidth < 1 || visibleHeight < 1 ||
                (visibleWidth >= 2 && visibleWidth >= 0.15 * look.width && visibleHeight >= 2 &&
                 visibleHeight >= 0.15 * look.height)) {
                absentMs = entry->ms;
                break;
            }
        }
        positions.emplace_back(entry->ms, current);
        step = &entry->step;
    }
    std::reverse(positions.begin(), positions.end());
    walk.fromMs = positions.front().first;
    if (absentMs) {
        const auto later = std::upper_bound(frameTimes_.begin(), frameTimes_.end(), *absentMs);
        if (later != frameTimes_.end()) {
            walk.fromMs = std::min(walk.fromMs, *later);
        }
    }
    walk.path.emplace_back(walk.fromMs, positions.front().second);
    auto append = [&](double ms, Position p) {
        if (walk.path.back().second != p) {
            walk.path.emplace_back(ms, p);
        }
    };
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        const auto& [t1, p1] = positions[i];
        const auto& [t2, p2] = positions[i + 1];
        append(t1, p1);
        for (const double T : frameTimes_) {
            if (T > t1 && T < t2) {
                const double f = (T - t1) / (t2 - t1);
                append(T, {static_cast<int>(std::round(p1.x + (p2.x - p1.x) * f)),
                           static_cast<int>(std::round(p1.y + (p2.y - p1.y) * f))});
            }
        }
    }
    append(positions.back().first, positions.back().second);
    return walk;
}

std::optional<LineFollower::Backdated> LineFollower::backdate(const Rect& box, Point scale,
                                                              const TileGrid& grid) const {
    if (!newest_) {
        return std::nullopt;
    }
    const std::optional<Cut> patch = cut(box, *newest_->frame, scale);
    if (!patch) {
        return std::nullopt;
    }
    const Walk walk = walkBack(patch->look, patch->x, patch->y, grid, true);
    Backdated result;
    result.fromMs = walk.fromMs;
    for (const auto& [ms, p] : walk.path) {
        result.path.push_back({ms, (p.x - patch->x) * scale.x, (p.y - patch->y) * scale.y});
    }
    return result;
}

void LineFollower::finish(double atMs) {
    for (const Watcher& watcher : watchers_) {
        LineTrack& track = tracks_[static_cast<std::size_t>(watcher.id)];
        track.untilMs = atMs;
        track.runsOn = true;
    }
    watchers_.clear();
}

LineFollower::ScrollFollow LineFollower::followScroll(const Appearance& look, Position from, const MotionStep& step,
                                                      const LumaFrame& frame, const TileGrid& grid) {
    using Kind = ScrollFollow::Kind;
    const TileSet under = tilesUnder(from.x, from.y, look.width, look.height, grid);
    if (std::none_of(under.begin(), under.end(), [&](int tile) { return TileSets::contains(step.changed, tile); })) {
        return {isAcceptable(look.similarity(frame, from.x, from.y)) ? Kind::stays : Kind::notScrolled, from};
    }
    const bool scrolled = !distinctShifts(step.vertical, columnsUnder(from.x, look.width, grid)).empty() ||
                          !distinctShifts(step.horizontal, rowsUnder(from.y, look.height, grid)).empty();
    if (!scrolled) {
        return {Kind::notScrolled, from};
    }
    if (const auto found = place(look, from, step, false, step.changed, frame, grid)) {
        return {Kind::moved, *found};
    }
    return {Kind::lost, from};
}

}  // namespace tavrin

#include "TavrinCore/Scanning/VideoChunkState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Privacy/SensitiveScanError.h"

namespace tavrin {

namespace {

Rect toPixels(const Rect& normalized, double W, double H) {
    return Rect(normalized.minX() * W, (1 - normalized.maxY()) * H, normalized.width() * W, normalized.height() * H);
}

Rect toNormalized(const Rect& box, double W, double H) {
    return Rect(box.minX() / W, 1 - box.maxY() / H, box.width() / W, box.height() / H);
}

}  // namespace

const QImage& StillPicture::full() {
    if (picture_.isNull() || !isBGRAPicture(picture_)) {
        throw SensitiveScanError::decode("unexpected frame format");
    }
    return picture_;
}

void StillPicture::halve(QImage& half) {
    const QImage& source = full();
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                       static_cast<std::size_t>(source.bytesPerLine()));
    cv::Mat to(half.height(), half.width(), CV_8UC4, half.bits(), static_cast<std::size_t>(half.bytesPerLine()));
    cv::resize(from, to, to.size(), 0, 0, cv::INTER_AREA);
}

VideoChunkState::VideoChunkState(ChunkJob job, const TextReader& reader, const FaceDetector& faceDetector)
    : job_(std::move(job)), reader_(reader), faceDetector_(faceDetector) {}

const QImage& VideoChunkState::halfSize(ChunkPicture& picture) {
    const int w = picture.width() < 4 ? 1 : picture.width() / 2;
    const int h = picture.height() < 4 ? 1 : picture.height() / 2;
    if (half_.isNull() || half_.width() != w || half_.height() != h) {
        half_ = QImage(w, h, QImage::Format_RGB32);
        if (half_.isNull()) {
            throw SensitiveScanError::decode("can't make a " + std::to_string(w) + "×" + std::to_string(h) + " frame");
        }
    }
    picture.halve(half_);
    return half_;
}

std::vector<TileSignature> VideoChunkState::signatures(const QImage& half) {
    try {
        return TileGrid::signatures(half, tileSide);
    } catch (const TileChangeError& error) {
        throw SensitiveScanError::decode(std::string("tile signatures: ") + error.what());
    }
}

void VideoChunkState::setBaseline(ChunkPicture& baseline) {
    const QImage& half = halfSize(baseline);
    signatures_ = signatures(half);
    tiles_.setBaseline(signatures_);
    luma_ = LumaFrame::make(half);
    hasBaseline_ = true;
}

void VideoChunkState::frame(const std::shared_ptr<ChunkPicture>& picture, double atMs, ChunkPicture* baseline) {
    if (baseline != nullptr) {
        setBaseline(*baseline);
    }
    if (last_) {
        frameMs_ = std::max(1.0, std::min(1000.0, atMs - lastMs_));
    }
    const QImage& half = halfSize(*picture);
    const std::vector<ReadyRegion> ready = follow(half, *picture, atMs);
    if (job_.text) {
        if (!ready.empty()) {
            read(ready, *picture, atMs);
        }
    } else {
        for (const ReadyRegion& region : ready) {
            tiles_.markRead(region.tiles);
        }
    }
    if (job_.faces) {
        faces(half, *picture, atMs, !ready.empty());
    }
    last_ = picture;
    lastMs_ = atMs;
}

std::vector<ReadyRegion> VideoChunkState::follow(const QImage& half, ChunkPicture& picture, double atMs) {
    const std::vector<TileSignature> current = signatures(half);
    const TileGrid frameGrid(half.width(), half.height(), tileSide);
    TileSet changed = tiles_.update(current);
    const TileSet stepChanged = signatures_.size() == current.size() && !current.empty()
                                    ? TileGrid::changed(signatures_, current, tiles_.threshold)
                                    : TileSet{};
    signatures_ = current;
    if (!dirty_) {
        dirty_.emplace(frameGrid);
        grid_ = frameGrid;
        scale_ = Point{static_cast<double>(picture.width()) / (half.width() < 2 ? 1 : half.width()),
                       static_cast<double>(picture.height()) / (half.height() < 2 ? 1 : half.height())};
        firstChange_.assign(static_cast<std::size_t>(frameGrid.count()), hasBaseline_ ? -1.0 : atMs);
        if (!hasBaseline_) {
            changed.clear();
        }
    }
    for (const int i : changed) {
        if (static_cast<std::size_t>(i) < firstChange_.size() && firstChange_[static_cast<std::size_t>(i)] < 0) {
            firstChange_[static_cast<std::size_t>(i)] = atMs;
        }
    }
    if (luma_ && changed.empty() && stepChanged.empty() && luma_->width == half.width() &&
        luma_->height == half.height()) {
        step_ = MotionStep{};
    } else {
        std::shared_ptr<LumaFrame> next = LumaFrame::make(half);
        if (luma_ && !stepChanged.empty()) {
            step_ = MotionMeasure::measure(*luma_, *next, frameGrid, stepChanged, step_);
        } else {
            step_ = MotionStep{};
            step_.changed = stepChanged;
        }
        if (luma_) {
            // The history may still hold the frame; only the newest needs its table.
            luma_->dropIntegral();
        }
        luma_ = std::move(next);
    }
    text_.remember(luma_, step_, atMs, frameGrid);
    if (job_.text) {
        text_.follow(step_, changed, *luma_, atMs, frameGrid);
    }
    return dirty_->update(changed, step_.moved, atMs);
}

std::vector<VideoChunkState::Run> VideoChunkState::runs(const TileSet& tiles, const TileGrid& grid) {
    std::vector<Run> result;
    if (grid.columns == 0) {
        return result;
    }
    std::optional<Run> current;
    int previous = -2;
    for (const int i : tiles) {
        const Rect rect = grid.rect(i);
        if (current && i == previous + 1 && i % grid.columns != 0) {
            current->rect = current->rect.unionWith(rect);
            current->tiles.push_back(i);
        } else {
            if (current) {
                result.push_back(std::move(*current));
            }
            current = Run{rect, {i}};
        }
        previous = i;
    }
    if (current) {
        result.push_back(std::move(*current));
    }
    return result;
}

void VideoChunkState::read(const std::vector<ReadyRegion>& regions, ChunkPicture& picture, double atMs) {
    const QImage& image = picture.full();
    if (image.isNull()) {
        throw SensitiveScanError::decode("can't read a frame at " + std::to_string(std::llround(atMs)) + " ms");
    }
    const TileGrid& G = dirty_->grid;
    const double sx = image.width() / static_cast<double>(std::max(1, G.width));
    const double sy = image.height() / static_cast<double>(std::max(1, G.height));
    const double pad = G.tile * std::max(sx, sy);
    const Rect bounds(0, 0, image.width(), image.height());
    for (const ReadyRegion& region : regions) {
        const Rect scaled(region.rect.x() * sx, region.rect.y() * sy, region.rect.width() * sx,
                          region.rect.height() * sy);
        Rect crop = scaled.insetBy(-pad, -pad).intersection(bounds);
        if (!crop.isNull()) {
            crop = crop.integral().intersection(bounds);
        }
        tiles_.markRead(region.tiles);
        if (crop.isNull() || crop.isEmpty()) {
            continue;
        }
        const QImage sub = image.copy(static_cast<int>(crop.x()), static_cast<int>(crop.y()),
                                      static_cast<int>(crop.width()), static_cast<int>(crop.height()));
        if (sub.isNull()) {
            continue;
        }
        std::vector<TextLine> lines = ChunkScan::readText(sub, reader_);
        for (TextLine& line : lines) {
            line.box = line.box.offsetBy(crop.x(), crop.y());
            if (line.charBoxes) {
                for (Rect& box : *line.charBoxes) {
                    box = box.offsetBy(crop.x(), crop.y());
                }
            }
        }
        std::vector<int> tracks;
        tracks.reserve(lines.size());
        for (const TextLine& line : lines) {
            tracks.push_back(text_.start(line, atMs, scale_, G));
        }
        std::vector<Rect> changed;
        std::vector<double> changedSince;
        std::vector<double> changedLast;
        for (const Run& run : runs(region.changedTiles, G)) {
            changed.push_back(Rect(run.rect.x() * sx, run.rect.y() * sy, run.rect.width() * sx, run.rect.height() * sy)
                                  .intersection(bounds));
            double earliest = std::numeric_limits<double>::infinity();
            double latest = -std::numeric_limits<double>::infinity();
            for (const int tile : run.tiles) {
                const auto first = region.tileFirstChangeMs.find(tile);
                const auto lastChange = region.tileLastChangeMs.find(tile);
                earliest = std::min(earliest, first != region.tileFirstChangeMs.end() ? first->second : region.sinceMs);
                latest = std::max(latest,
                                  lastChange != region.tileLastChangeMs.end() ? lastChange->second : region.lastChangeMs);
            }
            changedSince.push_back(earliest);
            changedLast.push_back(latest);
        }
        TextRead entry;
        entry.ms = atMs;
        entry.sinceMs = region.sinceMs;
        entry.lastChangeMs = region.lastChangeMs;
        entry.crop = crop;
        entry.lines = std::move(lines);
        entry.changed = std::move(changed);
        entry.tile = pad;
        entry.changedSince = std::move(changedSince);
        entry.changedLast = std::move(changedLast);
        entry.tracks = std::move(tracks);
        reads_.push_back(std::move(entry));
    }
}

void VideoChunkState::finish() {
    if (job_.text && dirty_ && last_) {
        const double at = lastMs_ + DirtyRegions::settleMs + DirtyRegions::maxDirtyScrollingMs + DirtyRegions::minRereadMs;
        const std::vector<ReadyRegion> regions = dirty_->update({}, {}, at);
        if (!regions.empty()) {
            read(regions, *last_, lastMs_);
        }
    }
    text_.finish(job_.range.endMs);
    for (const Tracker& tracker : trackers_) {
        finishedTracks_.push_back(FaceTrack{tracker.track.startMs, job_.range.endMs, tracker.track.keyframes});
    }
    trackers_.clear();
    std::stable_sort(finishedTracks_.begin(), finishedTracks_.end(),
                     [](const FaceTrack& a, const FaceTrack& b) { return a.startMs < b.startMs; });
}

std::optional<std::pair<Appearance, LineFollower::Position>> VideoChunkState::look(const Rect& box) const {
    if (!luma_) {
        return std::nullopt;
    }
    std::optional<LineFollower::Cut> cut = LineFollower::cut(box, *luma_, scale_);
    if (!cut) {
        return std::nullopt;
    }
    return std::make_pair(std::move(cut->look), LineFollower::Position{cut->x, cut->y});
}

void VideoChunkState::close(const Tracker& tracker, double endMs) {
    recentlyClosed_.push_back({tracker.track.keyframes.back().rect, endMs});
    finishedTracks_.push_back(FaceTrack{tracker.track.startMs,
                                        std::min(job_.range.endMs, std::max(endMs, tracker.track.startMs + 1)),
                                        tracker.track.keyframes});
}

void VideoChunkState::faces(const QImage& half, ChunkPicture& picture, double t, bool settled) {
    const double W = picture.width();
    const double H = picture.height();
    std::vector<Tracker> kept;
    kept.reserve(trackers_.size());
    for (Tracker& tracker : trackers_) {
        bool tryTracking = true;
        if (luma_ && grid_ && tracker.look) {
            const LineFollower::ScrollFollow follow =
                LineFollower::followScroll(*tracker.look, tracker.at, step_, *luma_, *grid_);
            switch (follow.kind) {
                case LineFollower::ScrollFollow::Kind::stays:
                    tracker.track.endMs = t;
                    kept.push_back(std::move(tracker));
                    tryTracking = false;
                    break;
                case LineFollower::ScrollFollow::Kind::moved: {
                    const int dx = follow.at.x - tracker.at.x;
                    const int dy = follow.at.y - tracker.at.y;
                    tracker.at = follow.at;
                    tracker.faceBox = tracker.faceBox.offsetBy(dx * scale_.x, dy * scale_.y);
                    tracker.track.keyframes.push_back(
                        Keyframe{t, tracker.track.keyframes.back().rect.offsetBy(dx * scale_.x, dy * scale_.y), true});
                    tracker.track.endMs = t;
                    if (tracker.request) {
                        tracker.request->setBox(toNormalized(tracker.faceBox, W, H));
                    }
                    kept.push_back(std::move(tracker));
                    tryTracking = false;
                    break;
                }
                case LineFollower::ScrollFollow::Kind::lost:
                    close(tracker, t);
                    tryTracking = false;
                    break;
                case LineFollower::ScrollFollow::Kind::notScrolled:
                    break;
            }
        }
        if (!tryTracking) {
            continue;
        }
        if (!tracker.request) {
            close(tracker, t);
            continue;
        }
        const std::optional<FaceTracker::Observation> seen = tracker.request->perform(half);
        if (!seen || seen->confidence < minConfidence) {
            close(tracker, t);
            continue;
        }
        tracker.track.keyframes.push_back(Keyframe{t, ChunkScan::faceRect(seen->box, Size{W, H}), std::nullopt});
        tracker.track.endMs = t;
        tracker.faceBox = toPixels(seen->box, W, H);
        if (auto cut = look(tracker.faceBox)) {
            tracker.look = std::move(cut->first);
            tracker.at = cut->second;
        }
        kept.push_back(std::move(tracker));
    }
    trackers_ = std::move(kept);

    const double dt = t - lastDetectMs_;
    if (!(dt >= detectEveryMs || settled)) {
        return;
    }
    const TileGrid halfGrid(half.width(), half.height(), tileSide);
    const std::vector<TileSignature> sigs =
        signatures_.size() == static_cast<std::size_t>(halfGrid.count()) ? signatures_ : signatures(half);
    picture_.update(half, halfGrid, sigs);
    std::vector<Rect> found;
    if (dt >= detectEveryMs) {
        lastDetectMs_ = t;
        // Every candidate region lies inside the whole frame, so a frame without a picture tile has none to search.
        if (picture_.anyHolds(Rect(0, 0, 1, 1))) {
            found = faceDetector_.faces(picture.full(), [this](const Rect& region) { return picture_.anyHolds(region); });
        }
    }
    const std::vector<Rect> small = smallFaces_.faces(
        static_cast<int>(W), static_cast<int>(H), [&picture]() -> const QImage& { return picture.full(); }, sigs,
        halfGrid, faceDetector_, [this](int tile) { return picture_.holds(tile); });
    if (!small.empty()) {
        found.insert(found.end(), small.begin(), small.end());
        found = CascadeFaceDetector::merged(std::move(found));
    }

    for (const Rect& r : found) {
        const Rect b = toPixels(r, W, H);
        const Rect q = ChunkScan::faceRect(r, Size{W, H});
        std::vector<Rect> followed;
        followed.reserve(trackers_.size());
        for (const Tracker& tracker : trackers_) {
            followed.push_back(tracker.track.keyframes.back().rect);
        }
        if (ChunkScan::isFollowed(q, followed)) {
            continue;
        }
        const double forgetBefore = t - detectEveryMs - 2 * frameMs_;
        std::erase_if(recentlyClosed_, [&](const RecentlyClosed& closed) { return closed.endMs < forgetBefore; });
        std::vector<Rect> recent;
        for (const RecentlyClosed& closed : recentlyClosed_) {
            recent.push_back(closed.rect);
        }
        const bool near = ChunkScan::isFollowed(q, recent);
        std::vector<Keyframe> keyframes;
        double start = t;
        if (!near && grid_) {
            if (const auto back = text_.backdate(b, scale_, *grid_); back && back->fromMs < t) {
                start = std::max(back->fromMs, job_.range.startMs);
                for (const auto& [ms, dx, dy] : back->path) {
                    if (ms < t) {
                        keyframes.push_back(Keyframe{std::max(ms, start), q.offsetBy(dx, dy), true});
                    }
                }
            }
        }
        keyframes.push_back(Keyframe{t, q, std::nullopt});
        const auto requests = std::count_if(trackers_.begin(), trackers_.end(),
                                            [](const Tracker& tracker) { return tracker.request.has_value(); });
        Tracker tracker;
        tracker.track = FaceTrack{start, t, std::move(keyframes)};
        if (requests < maxTrackingRequests) {
            tracker.request.emplace(half, r);
        }
        tracker.faceBox = b;
        if (auto cut = look(b)) {
            tracker.look = std::move(cut->first);
            tracker.at = cut->second;
        }
        if (requests < maxTrackingRequests ||
            (tracker.look && trackers_.size() < static_cast<std::size_t>(maxTrackers))) {
            trackers_.push_back(std::move(tracker));
        } else {
            close(tracker, t + frameMs_);
        }
    }
}

}  // namespace tavrin

#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Scanning/ChunkScan.h"
#include "TavrinCore/Scanning/FaceTracker.h"
#include "TavrinCore/Scanning/LineFollower.h"
#include "TavrinCore/Scanning/PictureTiles.h"
#include "TavrinCore/Scanning/SmallFaceSearch.h"
#include "TavrinCore/Scanning/TextMotion.h"
#include "TavrinCore/Scanning/TileChanges.h"

namespace tavrin {

// One decoded frame of a chunk. The whole picture is only made when something reads from it (text or faces), so
// that frames in which nothing settles cost no more than their half-size copy.
class ChunkPicture {
public:
    virtual ~ChunkPicture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The whole frame in BGRA (Format_RGB32, ARGB32 or its premultiplied form); throws SensitiveScanError
    // (decode) when it can't be made.
    virtual const QImage& full() = 0;
    // Scales the frame into `half`, a BGRA picture of the halved size.
    virtual void halve(QImage& half) = 0;
};

// A frame held as a picture.
class StillPicture final : public ChunkPicture {
public:
    explicit StillPicture(QImage picture) : picture_(std::move(picture)) {}
    int width() const override { return picture_.width(); }
    int height() const override { return picture_.height(); }
    // Throws SensitiveScanError (decode) "unexpected frame format" unless the picture is BGRA.
    const QImage& full() override;
    void halve(QImage& half) override;

private:
    QImage picture_;
};

// The analysis of one chunk of a video, frame by frame: changed tiles and scrolling on half-size frames, text read
// from regions that have stopped changing and followed through scrolls, and faces found and followed.
class VideoChunkState {
public:
    static constexpr int tileSide = 32;
    static constexpr double detectEveryMs = 500;
    static constexpr int maxTrackingRequests = 10;
    static constexpr int maxTrackers = 100;
    static constexpr double minConfidence = 0.3;

    // One followed face.
    struct Tracker {
        FaceTrack track;
        std::optional<FaceTracker> request;
        // Full-frame pixels.
        Rect faceBox;
        std::optional<Appearance> look;
        LineFollower::Position at;
    };
    struct RecentlyClosed {
        Rect rect;
        double endMs = 0;
    };
    // A run of consecutive tiles of one row.
    struct Run {
        Rect rect;
        std::vector<int> tiles;
    };

    VideoChunkState(ChunkJob job, const TextReader& reader, const FaceDetector& faceDetector);

    // Once per decoded frame, in time order; a baseline frame makes change detection compare against it.
    void frame(const std::shared_ptr<ChunkPicture>& picture, double atMs, ChunkPicture* baseline = nullptr);
    // Only sets the baseline: its half-size copy's signatures and luminance.
    void setBaseline(ChunkPicture& baseline);
    // Reads what is still waiting and closes every line and face; once after the last frame.
    void finish();

    // The half-size copy, reused from frame to frame; valid until the next halving.
    const QImage& halfSize(ChunkPicture& picture);
    static std::vector<TileSignature> signatures(const QImage& half);
    static std::vector<Run> runs(const TileSet& tiles, const TileGrid& grid);

    const ChunkJob& job() const { return job_; }
    const std::vector<TextRead>& reads() const { return reads_; }
    const LineFollower& text() const { return text_; }
    const std::optional<TileGrid>& grid() const { return grid_; }
    Point scale() const { return scale_; }
    const std::vector<double>& firstChange() const { return firstChange_; }
    const std::vector<FaceTrack>& finishedTracks() const { return finishedTracks_; }
    const std::vector<Tracker>& trackers() const { return trackers_; }
    double frameMs() const { return frameMs_; }
    const MotionStep& step() const { return step_; }
    const SmallFaceSearch& smallFaces() const { return smallFaces_; }

private:
    std::vector<ReadyRegion> follow(const QImage& half, ChunkPicture& picture, double atMs);
    void read(const std::vector<ReadyRegion>& regions, ChunkPicture& picture, double atMs);
    void faces(const QImage& half, ChunkPicture& picture, double atMs, bool settled);
    void close(const Tracker& tracker, double endMs);
    std::optional<std::pair<Appearance, LineFollower::Position>> look(const Rect& box) const;

    ChunkJob job_;
    const TextReader& reader_;
    const FaceDetector& faceDetector_;
    std::vector<TextRead> reads_;
    std::vector<FaceTrack> finishedTracks_;
    QImage half_;
    std::optional<DirtyRegions> dirty_;
    TileChangeTracker tiles_{6};
    bool hasBaseline_ = false;
    std::shared_ptr<ChunkPicture> last_;
    double lastMs_ = 0;
    double frameMs_ = 100.0 / 3.0;
    std::optional<TileGrid> grid_;
    Point scale_{1, 1};
    std::vector<TileSignature> signatures_;
    std::shared_ptr<LumaFrame> luma_;
    MotionStep step_;
    LineFollower text_;
    std::vector<double> firstChange_;
    std::vector<Tracker> trackers_;
    std::vector<RecentlyClosed> recentlyClosed_;
    double lastDetectMs_ = -std::numeric_limits<double>::infinity();
    SmallFaceSearch smallFaces_;
    PictureMap picture_;
};

}  // namespace tavrin

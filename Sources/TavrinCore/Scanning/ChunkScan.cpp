#include "TavrinCore/Scanning/ChunkScan.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <QImageReader>

#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/StreamDecoder.h"
#include "TavrinCore/Privacy/SensitiveScanError.h"
#include "TavrinCore/Scanning/OCRPrep.h"
#include "TavrinCore/Scanning/ScreenshotAutoMask.h"
#include "TavrinCore/Scanning/VideoChunkState.h"

namespace tavrin {

namespace {

std::string fileName(const ScanSource& source) { return source.url.filename().string(); }

// Converts a chunk's decoded frames to BGRA, at full size and halved, with one scaler each.
struct FrameConverter {
    ffmpeg::Scale full;
    ffmpeg::Scale half;
};

void convert(ffmpeg::Scale& scale, const AVFrame* frame, QImage& into, int flags) {
    scale.reset(sws_getCachedContext(scale.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), into.width(), into.height(),
                                     AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
    if (!scale) {
        throw SensitiveScanError::decode("unexpected frame format");
    }
    std::uint8_t* const destination[4] = {into.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(into.bytesPerLine()), 0, 0, 0};
    sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, destination, strides);
}

// A decoded frame, held by reference to the decoder's buffer; converted to BGRA only when asked.
class DecodedPicture final : public ChunkPicture {
public:
    DecodedPicture(const AVFrame* frame, FrameConverter& converter) : frame_(ffmpeg::makeFrame()), converter_(converter) {
        if (av_frame_ref(frame_.get(), frame) < 0) {
            throw SensitiveScanError::decode("can't hold a decoded frame");
        }
    }
    int width() const override { return frame_->width; }
    int height() const override { return frame_->height; }
    const QImage& full() override {
        if (full_.isNull()) {
            QImage picture(width(), height(), QImage::Format_RGB32);
            if (picture.isNull()) {
                throw SensitiveScanError::decode("can't make a " + std::to_string(width()) + "×" +
                                                 std::to_string(height()) + " frame");
            }
            convert(converter_.full, frame_.get(), picture, SWS_BILINEAR);
            full_ = std::move(picture);
        }
        return full_;
    }
    void halve(QImage& half) override { convert(converter_.half, frame_.get(), half, SWS_AREA); }

private:
    ffmpeg::Frame frame_;
    FrameConverter& converter_;
    QImage full_;
};

double presentationMs(const AVFrame* frame, AVRational base, bool& numeric) {
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        pts = frame->pts;
    }
    numeric = pts != AV_NOPTS_VALUE;
    return numeric ? static_cast<double>(pts) * 1000.0 * base.num / base.den : 0;
}

// How long a frame is shown: its own duration, else one frame of the stream's rate, else nothing.
double shownMs(const AVFrame* frame, const AVStream* stream) {
    if (frame->pkt_duration > 0) {
        return static_cast<double>(frame->pkt_duration) * 1000.0 * stream->time_base.num / stream->time_base.den;
    }
    const AVRational rate = stream->avg_frame_rate;
    return rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : 0;
}

}  // namespace

std::vector<TextLine> ChunkScan::readText(const QImage& picture, const TextReader& reader) {
    const auto [prepared, factor] = OCRPrep::prepare(picture);
    std::vector<TextLine> lines;
    try {
        lines = reader.read(prepared);
    } catch (const SensitiveScanError&) {
        throw;
    } catch (const std::exception& error) {
        throw SensitiveScanError::vision(error.what());
    }
    if (factor == 1) {
        return lines;
    }
    const double f = factor;
    auto divided = [f](const Rect& r) { return Rect(r.x() / f, r.y() / f, r.width() / f, r.height() / f); };
    for (TextLine& line : lines) {
        line.box = divided(line.box);
        if (line.charBoxes) {
            for (Rect& box : *line.charBoxes) {
                box = divided(box);
            }
        }
    }
    return lines;
}

Rect ChunkScan::faceRect(const Rect& face, Size frame) {
    return ScreenshotAutoMask::faceCover(Rect(face.minX() * frame.width, (1 - face.maxY()) * frame.height,
                                              face.width() * frame.width, face.height() * frame.height));
}

bool ChunkScan::isFollowed(const Rect& box, const std::vector<Rect>& among) {
    for (const Rect& other : among) {
        const Rect shared = box.intersection(other);
        if (shared.isNull() || shared.isEmpty()) {
            continue;
        }
        const double overlap = shared.width() * shared.height();
        const double smaller = std::min(box.width() * box.height(), other.width() * other.height());
        if (intersectionOverUnion(box, other) > 0.3 || overlap >= 0.1 * smaller) {
            return true;
        }
    }
    return false;
}

ChunkResult ChunkScan::run(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector,
                           std::stop_token stop, const Progress& progress) const {
    if (job.source.kind == ScanSource::Kind::image) {
        return image(job, reader, detector);
    }
    return video(job, reader, detector, std::move(stop), progress);
}

ChunkResult ChunkScan::image(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector) {
    QImageReader file(QString::fromStdString(job.source.url.string()));
    file.setAutoTransform(true);
    const QImage picture = file.read();
    if (picture.isNull()) {
        throw SensitiveScanError::decode("can't read the image " + fileName(job.source));
    }
    const Rect whole(0, 0, picture.width(), picture.height());
    ChunkResult result;
    if (job.text) {
        TextChunkData data;
        data.reads.push_back(
            TextRead::whole(job.range.startMs, job.range.startMs, whole, readText(picture, reader)));
        result.text = std::move(data);
    }
    if (job.faces) {
        const QImage frame = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::vector<FaceTrack> tracks;
        for (const Rect& face : detector.faces(frame)) {
            const Rect square = faceRect(face, Size{whole.width(), whole.height()});
            tracks.push_back(FaceTrack{job.range.startMs, job.range.endMs, {Keyframe{job.range.startMs, square, {}}}});
        }
        result.tracks = std::move(tracks);
    }
    return result;
}

ChunkResult ChunkScan::video(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector,
                             std::stop_token stop, const Progress& progress) const {
    const std::string name = fileName(job.source);
    const double start = job.range.startMs;
    const double end = job.range.endMs;
    std::unique_ptr<StreamDecoder> decoder;
    double trackEndMs = std::numeric_limits<double>::infinity();
    try {
        const std::shared_ptr<const MediaAsset> asset = MediaAsset::open(job.source.url);
        const MediaTrack* track = asset->firstTrack(MediaType::video);
        if (track == nullptr) {
            throw SensitiveScanError::decode("no video track in " + name);
        }
        if (track->timeRange.start.isValid() && track->timeRange.duration.isValid()) {
            const double endMs = track->timeRange.end().toMilliseconds();
            if (std::isfinite(endMs)) {
                trackEndMs = endMs;
            }
        }
        decoder = std::make_unique<StreamDecoder>(job.source.url, track->index, AVMEDIA_TYPE_VIDEO);
    } catch (const SensitiveScanError&) {
        throw;
    } catch (const std::exception& error) {
        throw SensitiveScanError::decode(name + ": " + error.what());
    }
    const AVRational base = decoder->stream()->time_base;
    const double readFromMs = std::max(0.0, start - preRollMs);
    if (readFromMs > 0) {
        decoder->seek(av_rescale_q(static_cast<std::int64_t>(std::llround(readFromMs * 1000)), AVRational{1, 1'000'000},
                                   base));
    }

    VideoChunkState state(job, reader, detector);
    FrameConverter converter;
    ffmpeg::Frame decoded = ffmpeg::makeFrame();
    std::shared_ptr<DecodedPicture> preRoll;
    int frames = 0;
    double lastFraction = -1;
    auto lastReport = std::chrono::steady_clock::time_point::min();
    const bool reported = static_cast<bool>(progress);
    auto settlePreRoll = [&](bool asFrame) {
        if (asFrame) {
            state.frame(preRoll, start, preRoll.get());
            ++frames;
        } else {
            state.setBaseline(*preRoll);
        }
        preRoll.reset();
    };
    while (decoder->receive(decoded.get())) {
        if (stop.stop_requested()) {
            throw CancellationError();
        }
        bool numeric = false;
        const double ms = presentationMs(decoded.get(), base, numeric);
        // Decoding starts at the keyframe before the read range; frames shown only before it are not read.
        if (!numeric || ms + shownMs(decoded.get(), decoder->stream()) <= readFromMs) {
            continue;
        }
        if (ms < start - 0.5) {
            preRoll = std::make_shared<DecodedPicture>(decoded.get(), converter);
            continue;
        }
        const double at = std::max(ms, start);
        if (at >= end) {
            break;
        }
        if (preRoll) {
            settlePreRoll(at > start);
        }
        state.frame(std::make_shared<DecodedPicture>(decoded.get(), converter), at);
        ++frames;
        if (reported) {
            const auto now = std::chrono::steady_clock::now();
            const double fraction = std::min(0.999, std::max(0.0, (at - start) / std::max(1.0, end - start)));
            if (fraction > lastFraction &&
                (lastReport == std::chrono::steady_clock::time_point::min() ||
                 std::chrono::duration<double>(now - lastReport).count() >= progressEverySeconds_)) {
                progress(fraction);
                lastFraction = fraction;
                lastReport = now;
            }
        }
    }
    if (preRoll) {
        settlePreRoll(end > start);
    }
    constexpr double shortestMs = 200.0 / 3.0;
    if (frames == 0 && end - start > shortestMs && start < trackEndMs - shortestMs) {
        throw SensitiveScanError::decode(name + ": no frames from " + std::to_string(std::llround(start)) + " ms");
    }
    state.finish();
    ChunkResult result;
    if (job.text) {
        TextChunkData data;
        data.reads = state.reads();
        data.tracks = state.text().tracks();
        if (const std::optional<TileGrid>& grid = state.grid()) {
            data.tiles = ChunkTiles{grid->tile * state.scale().x, grid->tile * state.scale().y, grid->columns,
                                    grid->rows, state.firstChange()};
        }
        result.text = std::move(data);
    }
    if (job.faces) {
        result.tracks = state.finishedTracks();
    }
    return result;
}

}  // namespace tavrin

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/ClipThumbnails.h"
#include "TavrinCore/Media/CompositionVideoReader.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Session/RenderSession.h"
#include "TavrinCore/Session/SessionTime.h"

namespace tavrin {

// The first video track of a movie with a decoder kept open between requests, so that nearby times decode
// forward from where the last one stopped.
class RenderSession::FrameGrabber {
public:
    explicit FrameGrabber(const std::filesystem::path& file) : asset_(MediaAsset::open(file)) {
        track_ = asset_->firstTrack(MediaType::video);
        if (!track_) {
            throw MediaError::file("Can't read pictures of", file, "it has no video track");
        }
        decoder_ = std::make_unique<VideoTrackDecoder>(file, track_->index);
    }

    // The last frame at or before the time of the movie; the first one before it starts. Null when nothing
    // decodes.
    const VideoFrame* frameAt(double ms) { return decoder_->frameAt(MediaTime::milliseconds(ms)); }
    VideoTrackDecoder& decoder() { return *decoder_; }
    const MediaTrack& track() const { return *track_; }
    double durationMs() const { return asset_->duration().toMilliseconds(); }

private:
    std::shared_ptr<const MediaAsset> asset_;
    const MediaTrack* track_ = nullptr;
    std::unique_ptr<VideoTrackDecoder> decoder_;
};

struct RenderSession::MultiReader {
    std::vector<Slice> slices;
    std::unique_ptr<CompositionVideoReader> reader;  // none when the composition has no video track
};

RenderSession::~RenderSession() = default;

namespace {

constexpr double frameMs60 = 1000.0 / 60;

double frozenTime(const TimelineMap& timeline, double t) {
    return SessionTime::content(timeline, t);
}

std::string rectKey(const Rect01& r) {
    return NumberText::description(r.x) + "," + NumberText::description(r.y) + "," +
           NumberText::description(r.width) + "," + NumberText::description(r.height);
}

}  // namespace

std::optional<double> RenderSession::videoDurationMs() {
    if (cachedVideoDurationMs_) {
        return cachedVideoDurationMs_;
    }
    try {
        const double ms = MediaAsset::open(media_.videoPath)->duration().toMilliseconds();
        if (std::isfinite(ms)) {
            cachedVideoDurationMs_ = ms;
        }
    } catch (const std::exception&) {
        // The end clamp is left out for this request; the next one tries again.
    }
    return cachedVideoDurationMs_;
}

RenderSession::ShownFrame RenderSession::sourceFrameShown(double t) {
    const std::vector<Slice>& slices = scene().slices;
    GPURenderer& renderer = compositor().renderer();
    const Size video = media_.videoSize;
    const GPUImage black =
        GPUImage::color(LinearRGBA{0, 0, 0, 1}).cropped(Rect(0, 0, video.width, video.height));

    if (MultiCompositionBuilder::needsMulti(*doc_, slices)) {
        const auto o = playbackTimeInSlices(t);
        if (!o) {
            return {black, t};
        }
        if (!multiReader_ || multiReader_->slices != slices) {
            auto built = MultiCompositionBuilder::build(*doc_, media_, slices, true, false, false, false);
            auto next = std::make_shared<MultiReader>();
            next->slices = slices;
            const auto& tracks = built.composition.tracks();
            if (std::any_of(tracks.begin(), tracks.end(),
                            [](const CompositionTrack& track) { return track.type() == MediaType::video; })) {
                next->reader = std::make_unique<CompositionVideoReader>(std::move(built.composition),
                                                                        std::move(built.videoComposition));
            }
            multiReader_ = std::move(next);
        }
        if (!multiReader_->reader) {
            return {black, t};
        }
        QImage picture;
        try {
            picture = multiReader_->reader->imageAt(MediaTime::milliseconds(*o));
        } catch (const std::exception&) {
            return {black, t};
        }
        return {picture.isNull() ? black : renderer.upload(picture), t};
    }

    const double wanted = frozenTime(*tracks()->timeline, t);
    const double asked = clampedToVideo(wanted);
    const VideoFrame& frame = screenFrameAt(asked);
    const double returned = frame.time.toMilliseconds();
    const double drift = std::isfinite(returned) ? std::max(0.0, returned - asked) : 0;
    GPUImage image = SourceColor::image(renderer.uploadVideoFrame(screenGrabber_->decoder().view(frame)),
                                        sourceColorSpace());
    return {std::move(image), t + (asked - wanted) + drift};
}

GPUImage RenderSession::screenFrame(const GPUImage& frame, double t) {
    if (doc_->sources.empty()) {
        return frame;
    }
    const auto current = tracks();
    const TimelineMap& timeline = *current->timeline;
    const auto o = SessionTime::playbackInSlices(timeline, t);
    const auto i = o ? timeline.sliceIndexAtOutput(*o) : std::nullopt;
    if (!i) {
        return frame;
    }
    const double crossfade = timeline.crossfadeAt(*i);
    const double weight =
        crossfade > 0 ? std::clamp((*o - timeline.outputStarts()[*i]) / crossfade, 0.0, 1.0) : 1.0;
    const GPUImage layer = imageLayer(timeline.slices()[*i]);
    const GPUImage previous = weight < 1 && *i > 0 ? imageLayer(timeline.slices()[*i - 1]) : GPUImage();
    if (layer.isEmpty() && previous.isEmpty()) {
        return frame;
    }
    if (!layer.isEmpty() && weight >= 1) {
        return layer;
    }
    const Rect whole(0, 0, media_.videoSize.width, media_.videoSize.height);
    GPUImage sum = frame.cropped(whole);
    if (!layer.isEmpty()) {
        sum = add(layer, weight, sum);
    }
    if (!previous.isEmpty()) {
        sum = add(previous, 1 - weight, sum);
    }
    return sum.cropped(whole);
}

GPUImage RenderSession::imageLayer(const Slice& slice) {
    const SourceSpans spans(doc_->recordingDurationMs(), doc_->sources);
    const ClipSource* source = spans.sourceContaining(slice.sourceStartMs);
    if (!source || source->kind != ClipSource::Kind::image) {
        return {};
    }
    const auto entry = media_.sources.find(source->id);
    const SourceMedia::Image* media = entry == media_.sources.end() ? nullptr : entry->second.image();
    if (!media) {
        return {};
    }
    const Rect01& projectCrop = config().crop.rect01;
    const std::string key = source->id + "|" + (source->fit == ClipFit::fill ? "fill" : "fit") + "|" +
                            rectKey(projectCrop) + "|" + (source->crop ? rectKey(*source->crop) : "nil");
    if (const auto found = imageLayers_.find(key); found != imageLayers_.end()) {
        return found->second;
    }
    const auto opened = ImageSource::open(media->path);
    const auto picture = opened ? opened->decode() : std::nullopt;
    if (!picture || picture->isNull()) {
        return {};
    }
    const Rect01 crop = source->crop.value_or(Rect01::full());
    const double w = picture->width();
    const double h = picture->height();
    const Rect cropRect(w * crop.x, h * crop.y, w * crop.width, h * crop.height);
    const Rect part(0, 0, cropRect.width(), cropRect.height());
    const Size video = media_.videoSize;
    const Rect placed =
        ClipPlacement::transform(part, ClipPlacement::target(video, projectCrop), source->fit).apply(part);

    QImage frame(static_cast<int>(std::ceil(video.width)), static_cast<int>(std::ceil(video.height)),
                 QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(placed.minX(), placed.minY(), placed.width(), placed.height()), *picture,
                          QRectF(cropRect.minX(), cropRect.minY(), cropRect.width(), cropRect.height()));
    }
    GPUImage layer = compositor().renderer().upload(frame).cropped(Rect(0, 0, video.width, video.height));
    imageLayers_.emplace(key, layer);
    return layer;
}

GPUImage RenderSession::cameraFrame(double t) {
    if (!cameraGrabber_) {
        std::shared_ptr<FrameGrabber> grabber;
        if (media_.cameraPath) {
            try {
                grabber = std::make_shared<FrameGrabber>(*media_.cameraPath);
            } catch (const std::exception&) {
                // A camera movie that can't be opened draws no camera.
            }
        }
        cameraGrabber_ = std::move(grabber);
    }
    FrameGrabber* grabber = cameraGrabber_->get();
    if (!grabber) {
        return {};
    }
    const double cameraMs = std::max(0.0, frozenTime(*tracks()->timeline, t) - media_.cameraOffsetMs);
    try {
        GPURenderer& renderer = compositor().renderer();
        if (grabber->track().preferredTransform.isIdentity()) {
            const VideoFrame* frame = grabber->frameAt(cameraMs);
            return frame ? renderer.uploadVideoFrame(grabber->decoder().view(*frame)) : GPUImage();
        }
        const auto picture = uprightMovieFrame(grabber->decoder(), grabber->track(), cameraMs, 1 << 16);
        return picture ? renderer.upload(*picture) : GPUImage();
    } catch (const std::exception&) {
        return {};
    }
}

QImage RenderSession::sourceImage(double t) {
    const VideoFrame& frame = screenFrameAt(clampedToVideo(t));
    return screenGrabber_->decoder().image(frame);
}

double RenderSession::clampedToVideo(double ms) {
    const auto duration = videoDurationMs();
    return duration ? std::min(ms, std::max(0.0, *duration - frameMs60)) : ms;
}

const VideoFrame& RenderSession::screenFrameAt(double ms) {
    if (!screenGrabber_) {
        screenGrabber_ = std::make_shared<FrameGrabber>(media_.videoPath);
    }
    const VideoFrame* frame = screenGrabber_->frameAt(ms);
    if (!frame) {
        throw MediaError::file("Can't read a picture of", media_.videoPath, "no frame decodes");
    }
    return *frame;
}

std::optional<QImage> RenderSession::uncroppedImage(const ClipSource& source, double t) {
    const auto entry = media_.sources.find(source.id);
    if (entry == media_.sources.end()) {
        return std::nullopt;
    }
    const SourceMedia& media = entry->second;
    if (const auto* image = media.image()) {
        const auto opened = ImageSource::open(image->path);
        if (!opened) {
            return std::nullopt;
        }
        return opened->decode(std::nullopt,
                              static_cast<int>(std::ceil(std::max(image->size.width, image->size.height))));
    }
    double clipMs = t - source.baseMs;
    clipMs = clipMs <= 0 ? 0 : std::min(clipMs, std::max(0.0, source.durationMs - 1));
    try {
        if (const auto* video = media.video()) {
            FrameGrabber grabber(video->path);
            return uprightMovieFrame(grabber.decoder(), grabber.track(), clipMs, 1 << 16);
        }
        if (const auto* recording = media.recording(); recording && recording->media) {
            FrameGrabber grabber(recording->media->videoPath);
            const VideoFrame* frame = grabber.frameAt(clipMs);
            return frame ? std::optional(grabber.decoder().image(*frame)) : std::nullopt;
        }
    } catch (const std::exception&) {
        // A clip whose movie can't be read shows nothing on the crop sheet.
    }
    return std::nullopt;
}

}  // namespace tavrin

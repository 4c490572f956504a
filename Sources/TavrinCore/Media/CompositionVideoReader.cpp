#include "TavrinCore/Media/CompositionVideoReader.h"

#include <QPainter>
#include <QTransform>

#include "TavrinCore/Media/MediaAsset.h"

namespace tavrin {

namespace {

QTransform qtTransform(const AffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

}  // namespace

CompositionVideoReader::CompositionVideoReader(Composition composition, std::optional<VideoComposition> videoComposition)
    : composition_(std::move(composition)), videoComposition_(std::move(videoComposition)) {}

VideoTrackDecoder& CompositionVideoReader::decoderFor(int trackID, const CompositionSegment& segment) {
    auto& slot = decoders_[{trackID, segment.file.string(), segment.trackIndex}];
    if (!slot) {
        slot = std::make_unique<VideoTrackDecoder>(segment.file, segment.trackIndex);
    }
    return *slot;
}

std::optional<CompositionVideoReader::TrackFrame> CompositionVideoReader::frameAt(int trackID, const MediaTime& time) {
    const CompositionTrack* track = composition_.track(trackID);
    if (track == nullptr || track->type() != MediaType::video) {
        return std::nullopt;
    }
    const CompositionSegment* segment = track->segmentAt(time);
    if (segment == nullptr || segment->isEmpty()) {
        return std::nullopt;
    }
    VideoTrackDecoder& decoder = decoderFor(trackID, *segment);
    TrackFrame result;
    result.trackID = trackID;
    result.sourceTime = segment->sourceTime(time);
    result.frame = decoder.frameAt(result.sourceTime);
    result.decoder = &decoder;
    if (result.frame == nullptr) {
        return std::nullopt;
    }
    return result;
}

const std::vector<CompositionVideoReader::TrackFrame>& CompositionVideoReader::framesAt(const MediaTime& time) {
    frames_.clear();
    for (const CompositionTrack& track : composition_.tracks()) {
        if (track.type() != MediaType::video) {
            continue;
        }
        if (auto frame = frameAt(track.trackID(), time)) {
            frames_.push_back(*frame);
        }
    }
    return frames_;
}

QImage CompositionVideoReader::imageAt(const MediaTime& time) {
    if (!videoComposition_) {
        for (const CompositionTrack& track : composition_.tracks()) {
            if (track.type() != MediaType::video) {
                continue;
            }
            const auto frame = frameAt(track.trackID(), time);
            if (!frame) {
                return QImage();
            }
            QImage picture = frame->decoder->image(*frame->frame);
            if (track.preferredTransform.isIdentity()) {
                return picture;
            }
            const Size natural{static_cast<double>(picture.width()), static_cast<double>(picture.height())};
            const Rect box = track.preferredTransform.apply(Rect(0, 0, natural.width, natural.height));
            const AffineTransform upright =
                track.preferredTransform.then(AffineTransform::translation(-box.minX(), -box.minY()));
            QImage turned(qRound(box.width()), qRound(box.height()), QImage::Format_RGBA8888);
            turned.fill(Qt::black);
            QPainter painter(&turned);
            painter.setTransform(qtTransform(upright));
            painter.drawImage(0, 0, picture);
            return turned;
        }
        return QImage();
    }

    const VideoComposition& composition = *videoComposition_;
    const VideoCompositionInstruction* instruction = composition.instructionAt(time);
    const QSize size(qRound(composition.renderSize.width), qRound(composition.renderSize.height));
    if (instruction == nullptr || size.isEmpty()) {
        return QImage();
    }
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    const auto& background = instruction->backgroundColor;
    canvas.fill(QColor::fromRgbF(background[0], background[1], background[2], background[3]));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (auto layer = instruction->layers.rbegin(); layer != instruction->layers.rend(); ++layer) {
        const auto frame = frameAt(layer->trackID, time);
        if (!frame) {
            continue;
        }
        const QImage picture = frame->decoder->image(*frame->frame);
        painter.save();
        painter.setTransform(qtTransform(layer->transform));
        if (layer->crop) {
            const Rect crop = layer->crop->standardized();
            painter.setClipRect(QRectF(crop.x(), crop.y(), crop.width(), crop.height()));
        }
        painter.setOpacity(std::clamp(static_cast<double>(layer->opacityAt(time)), 0.0, 1.0));
        painter.drawImage(0, 0, picture);
        painter.restore();
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_RGBA8888);
}

int CompositionVideoReader::seekCount() const {
    int total = 0;
    for (const auto& [key, decoder] : decoders_) {
        total += decoder->seekCount();
    }
    return total;
}

}  // namespace tavrin

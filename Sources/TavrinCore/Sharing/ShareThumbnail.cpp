#include "TavrinCore/Sharing/ShareThumbnail.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "TavrinCore/Media/ClipThumbnails.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"

namespace tavrin::ShareThumbnail {

namespace {

constexpr int jpegQuality = 85;

}  // namespace

ThumbnailError::ThumbnailError(Case errorCase)
    : TavrinError(errorCase == Case::noVideo ? "The movie has no video track." : "The thumbnail couldn't be written."),
      case_(errorCase) {}

std::string jpeg(const QImage& image, int maxHeight) {
    if (image.isNull()) {
        throw ThumbnailError(ThumbnailError::Case::cannotWrite);
    }
    const double scale = std::min(1.0, static_cast<double>(maxHeight) / std::max(image.height(), 1));
    const int width = std::max(1, static_cast<int>(std::lround(image.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(image.height() * scale)));
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull()) {
        throw ThumbnailError(ThumbnailError::Case::cannotWrite);
    }
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(canvas)) {
        throw ThumbnailError(ThumbnailError::Case::cannotWrite);
    }
    return bytes.toStdString();
}

void make(const std::filesystem::path& video, const std::filesystem::path& destination, int maxHeight) {
    const auto asset = MediaAsset::open(video);
    const MediaTrack* track = asset->firstTrack(MediaType::video);
    if (track == nullptr) {
        throw ThumbnailError(ThumbnailError::Case::noVideo);
    }
    VideoTrackDecoder decoder(video, track->index);
    const auto picture = uprightMovieFrame(decoder, *track, 0, maxHeight);
    if (!picture) {
        throw MediaError::file("Couldn't read a picture of", video, "the video track holds no picture that decodes");
    }
    QImageWriter writer(QString::fromStdString(destination.string()), "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(*picture)) {
        throw ThumbnailError(ThumbnailError::Case::cannotWrite);
    }
}

}  // namespace tavrin::ShareThumbnail

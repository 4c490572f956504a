#include "TavrinCore/Media/ClipThumbnails.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <system_error>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"

namespace tavrin {

namespace {

std::string cropSuffix(const std::optional<Rect01>& crop) {
    if (!crop) {
        return {};
    }
    const auto part = [](double value) { return std::to_string(std::llround(value * 1000)); };
    return "-crop" + part(crop->x) + "_" + part(crop->y) + "_" + part(crop->width) + "_" + part(crop->height);
}

}  // namespace

ClipThumbnails::ClipThumbnails(std::filesystem::path cacheDir, std::size_t capacity)
    : cacheDir_(std::move(cacheDir)), capacity_(capacity) {}

ClipThumbnails::~ClipThumbnails() = default;

double ClipThumbnails::bucketMs(double pxPerSecond, double thumbnailWidth) {
    const double covered = thumbnailWidth / std::max(pxPerSecond, 0.001) * 1000;
    for (const double bucket : {1000.0, 2000.0, 5000.0, 10000.0, 30000.0}) {
        if (!(bucket < covered)) {
            return bucket;
        }
    }
    return 60000;
}

std::string ClipThumbnails::key(const ClipSource& source) {
    std::string name = std::filesystem::path(source.path).filename().string();
    std::replace(name.begin(), name.end(), '.', '_');
    return source.id + "-" + name;
}

std::optional<std::filesystem::path> ClipThumbnails::fileFor(const std::string& key) const {
    const std::filesystem::path relative(key + ".jpg");
    if (key.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        if (part == ".." || part == ".") {
            return std::nullopt;
        }
    }
    return cacheDir_ / diskFolder / relative;
}

std::optional<QImage> ClipThumbnails::cached(const std::string& key) {
    if (const auto found = memory_.find(key); found != memory_.end()) {
        return found->second;
    }
    const auto file = fileFor(key);
    if (!file) {
        return std::nullopt;
    }
    QImageReader reader(QString::fromStdString(file->string()));
    QImage picture = reader.read();
    if (picture.isNull()) {
        return std::nullopt;
    }
    remember(picture, key);
    return picture;
}

void ClipThumbnails::remember(const QImage& picture, const std::string& key) {
    if (memory_.find(key) == memory_.end()) {
        order_.push_back(key);
    }
    memory_[key] = picture;
    while (order_.size() > capacity_) {
        memory_.erase(order_.front());
        order_.erase(order_.begin());
    }
}

void ClipThumbnails::store(const QImage& picture, const std::string& key) {
    remember(picture, key);
    const auto file = fileFor(key);
    if (!file) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(file->parent_path(), ignored);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(picture)) {
        return;
    }
    // A cache file needs no flush to disk, only never to be seen half written: a temporary file is renamed.
    std::filesystem::path temporary = *file;
    temporary += ".partial-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.constData(), bytes.size());
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ignored);
            return;
        }
    }
    std::filesystem::rename(temporary, *file, ignored);
    if (ignored) {
        std::filesystem::remove(temporary, ignored);
    }
}

std::optional<QImage> ClipThumbnails::thumbnail(const std::string& source, const std::filesystem::path& movie,
                                                double atSourceMs, double bucketMs, const std::optional<Rect01>& crop) {
    std::lock_guard lock(mutex_);
    const double bucket = std::floor(std::max(atSourceMs, 0.0) / bucketMs);
    const std::optional<Rect01> usedCrop = crop && *crop != Rect01::full() ? crop : std::nullopt;
    const std::string key =
        source + cropSuffix(usedCrop) + "/" + std::to_string(static_cast<long long>(bucket * bucketMs));
    if (auto hit = cached(key)) {
        return hit;
    }
    if (suspended_) {
        return std::nullopt;
    }
    try {
        const auto asset = MediaAsset::open(movie);
        const MediaTrack* track = asset->firstTrack(MediaType::video);
        if (track == nullptr) {
            return std::nullopt;
        }
        auto& generator = generators_[movie.string()];
        if (!generator) {
            generator = std::make_unique<VideoTrackDecoder>(movie, track->index);
        }
        auto duration = durations_.find(movie.string());
        if (duration == durations_.end()) {
            const double ms = asset->duration().toMilliseconds();
            duration = durations_.emplace(movie.string(), ms > 0 && std::isfinite(ms) ? ms : std::numeric_limits<double>::infinity())
                           .first;
        }
        const double frameMs = std::max(0.0, std::min(duration->second - endMarginMs, bucket * bucketMs + bucketMs * 0.5));
        auto picture = uprightMovieFrame(*generator, *track, frameMs, frameMaxHeight);
        if (!picture) {
            return std::nullopt;
        }
        if (usedCrop) {
            *picture = croppedPicture(*picture, *usedCrop);
        }
        QImage scaled = thumbnailScaled(*picture);
        store(scaled, key);
        return scaled;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QImage> ClipThumbnails::thumbnail(const std::string& source, const std::filesystem::path& image) {
    std::lock_guard lock(mutex_);
    const std::string key = source + "/image";
    if (auto hit = cached(key)) {
        return hit;
    }
    if (suspended_) {
        return std::nullopt;
    }
    const auto opened = ImageSource::open(image);
    if (!opened) {
        return std::nullopt;
    }
    const auto picture = opened->decode(std::nullopt, imageMaxSide);
    if (!picture || picture->isNull()) {
        return std::nullopt;
    }
    QImage scaled = thumbnailScaled(*picture);
    store(scaled, key);
    return scaled;
}

void ClipThumbnails::setSuspended(bool suspended) {
    std::lock_guard lock(mutex_);
    suspended_ = suspended;
}

QImage croppedPicture(const QImage& picture, const Rect01& crop) {
    const double width = picture.width();
    const double height = picture.height();
    const Rect wanted = Rect(crop.x * width, crop.y * height, crop.width * width, crop.height * height)
                            .integral()
                            .intersection(Rect(0, 0, width, height));
    if (wanted.isNull() || wanted.width() < 1 || wanted.height() < 1) {
        return picture;
    }
    return picture.copy(static_cast<int>(wanted.x()), static_cast<int>(wanted.y()), static_cast<int>(wanted.width()),
                        static_cast<int>(wanted.height()));
}

QImage thumbnailScaled(const QImage& picture) {
    if (picture.height() == ClipThumbnails::height) {
        return picture;
    }
    const int width = std::max(
        1, static_cast<int>(std::lround(picture.width() * static_cast<double>(ClipThumbnails::height) /
                                        std::max(picture.height(), 1))));
    QImage scaled(width, ClipThumbnails::height, QImage::Format_RGB32);
    if (scaled.isNull()) {
        return picture;
    }
    scaled.fill(Qt::black);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, ClipThumbnails::height), picture);
    painter.end();
    return scaled;
}

std::optional<QImage> uprightMovieFrame(VideoTrackDecoder& decoder, const MediaTrack& track, double atMs,
                                        int maxHeight) {
    const VideoFrame* frame = decoder.frameAt(MediaTime::seconds(atMs / 1000));
    if (frame == nullptr) {
        return std::nullopt;
    }
    const Size natural{static_cast<double>(frame->width()), static_cast<double>(frame->height())};
    const Rect shown = ClipPlacement::displayRect(natural, track.preferredTransform);
    const double scale = shown.height() > maxHeight ? maxHeight / shown.height() : 1;
    const QSize decodedSize(std::max(1, static_cast<int>(std::lround(natural.width * scale))),
                            std::max(1, static_cast<int>(std::lround(natural.height * scale))));
    QImage picture = decoder.image(*frame, decodedSize);
    if (picture.isNull()) {
        return std::nullopt;
    }
    if (track.preferredTransform.isIdentity()) {
        return picture;
    }
    const AffineTransform upright = ClipPlacement::orientation(
        {static_cast<double>(decodedSize.width()), static_cast<double>(decodedSize.height())}, track.preferredTransform);
    const QTransform transform(upright.a, upright.b, upright.c, upright.d, upright.tx, upright.ty);
    return picture.transformed(transform, Qt::SmoothTransformation);
}

}  // namespace tavrin

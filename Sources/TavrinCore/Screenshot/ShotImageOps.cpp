#include "TavrinCore/Screenshot/ShotImageOps.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/ScreenSharpening.h"
#include "TavrinCore/Screenshot/FileNameTemplate.h"
#include "TavrinCore/Screenshot/ImageEncoder.h"
#include "TavrinCore/Screenshot/ImageEncoderError.h"
#include "TavrinCore/Screenshot/ShotGPU.h"

namespace tavrin {

namespace {

constexpr QImage::Format opsFormat = QImage::Format_RGBA8888_Premultiplied;

int scaledSide(int side, double factor) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * factor)));
}

QImage inSRGB(const QImage& image) {
    QImage converted = image.convertToFormat(opsFormat);
    if (converted.colorSpace().isValid() && converted.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        converted.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    converted.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return converted;
}

// Draws the picture through a transform into a fresh canvas of the given size.
QImage drawnInto(const QImage& image, QSize size, const QTransform& transform, bool smooth) {
    if (image.isNull()) {
        return {};
    }
    QImage canvas(size, opsFormat);
    if (canvas.isNull()) {
        return {};
    }
    canvas.fill(Qt::transparent);
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), inSRGB(image));
    painter.end();
    return canvas;
}

QImage lanczos(const QImage& image, QSize target) {
    const QImage source = inSRGB(image);
    QImage result(target, opsFormat);
    if (result.isNull()) {
        return {};
    }
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                       static_cast<std::size_t>(source.bytesPerLine()));
    cv::Mat to(result.height(), result.width(), CV_8UC4, result.bits(),
               static_cast<std::size_t>(result.bytesPerLine()));
    cv::resize(from, to, cv::Size(target.width(), target.height()), 0, 0, cv::INTER_LANCZOS4);
    // Lanczos rings past the alpha of premultiplied pixels; keep each colour within its alpha.
    for (int y = 0; y < result.height(); ++y) {
        uchar* row = result.scanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            uchar* pixel = row + 4 * x;
            pixel[0] = std::min(pixel[0], pixel[3]);
            pixel[1] = std::min(pixel[1], pixel[3]);
            pixel[2] = std::min(pixel[2], pixel[3]);
        }
    }
    result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return result;
}

ImageFormat formatOfExtension(std::string extension) {
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".jpeg" || extension == ".jpg") {
        return ImageFormat::jpg;
    }
    if (extension == ".webp") {
        return ImageFormat::webp;
    }
    return ImageFormat::png;
}

}  // namespace

QImage ShotImageOps::scaled(const QImage& image, double factor) {
    if (image.isNull()) {
        return {};
    }
    const QSize size(scaledSide(image.width(), factor), scaledSide(image.height(), factor));
    const QTransform transform = QTransform::fromScale(static_cast<double>(size.width()) / image.width(),
                                                       static_cast<double>(size.height()) / image.height());
    return drawnInto(image, size, transform, true);
}

QImage ShotImageOps::rotatedLeft(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // In the canvas's y-down space a quarter turn left maps (x, y) to (y, width − x).
    const QTransform transform(0, -1, 1, 0, 0, image.width());
    return drawnInto(image, QSize(image.height(), image.width()), transform, false);
}

QImage ShotImageOps::flippedHorizontally(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    const QTransform transform(-1, 0, 0, 1, image.width(), 0);
    return drawnInto(image, image.size(), transform, false);
}

double ShotImageOps::sharpeningAmount(double factor) {
    const double t = std::clamp((factor - 1) * 4, 0.0, 1.0);
    return ScreenSharpening::full * t * t * (3 - 2 * t);
}

QImage ShotImageOps::resampled(const QImage& image, double factor) {
    if (factor <= 1) {
        return scaled(image, factor);
    }
    if (image.isNull()) {
        return {};
    }
    const QSize target(scaledSide(image.width(), factor), scaledSide(image.height(), factor));
    if (std::abs(factor - std::round(factor)) < 0.0001) {
        const QTransform transform = QTransform::fromScale(static_cast<double>(target.width()) / image.width(),
                                                           static_cast<double>(target.height()) / image.height());
        return drawnInto(image, target, transform, false);
    }
    QImage enlarged = lanczos(image, target);
    if (enlarged.isNull()) {
        return {};
    }
    const double amount = sharpeningAmount(factor);
    QImage sharpened;
    ShotGPU::withRenderer([&](GPURenderer& renderer) {
        try {
            const GPUImage uploaded = renderer.upload(enlarged);
            const Rect extent(0, 0, target.width(), target.height());
            sharpened = renderer.readImage(ScreenSharpening::apply(uploaded, amount), extent);
        } catch (const std::exception&) {
            sharpened = QImage();
        }
    });
    if (!sharpened.isNull() && sharpened.size() == target) {
        sharpened.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return sharpened;
    }
    return enlarged;
}

std::filesystem::path ShotImageOps::apply(Operation operation, const std::filesystem::path& file,
                                          ImageQuality quality) {
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(false);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    const std::string stem = file.stem().string();
    double density = FileNameTemplate::retinaFactor(stem).value_or(1);
    std::filesystem::path result = file;
    QImage transformed;
    switch (operation) {
        case Operation::rotateLeft:
            transformed = rotatedLeft(picture);
            break;
        case Operation::flipHorizontal:
            transformed = flippedHorizontally(picture);
            break;
        case Operation::scaleToOneX:
            transformed = density > 1 ? scaled(picture, 1 / density) : inSRGB(picture);
            if (density > 1) {
                std::string extension = file.extension().string();
                if (!extension.empty()) {
                    extension.erase(0, 1);
                }
                result =
                    FileNameTemplate::unique(FileNameTemplate::strippingRetina(stem), extension, file.parent_path());
            }
            density = 1;
            break;
    }
    if (transformed.isNull()) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    const QByteArray bytes =
        ImageEncoder::data(transformed, formatOfExtension(file.extension().string()), density, false, quality);
    AtomicFile::write(result, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (result != file) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return result;
}

}  // namespace tavrin

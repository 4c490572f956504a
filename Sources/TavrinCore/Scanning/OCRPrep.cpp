#include "TavrinCore/Scanning/OCRPrep.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QPainter>
#include <opencv2/imgproc.hpp>

namespace tavrin::OCRPrep {

std::pair<QImage, int> prepare(const QImage& picture) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0) {
        return {picture, 1};
    }
    int factor = std::min(w, h) < 240 ? 2 : 1;
    if (std::max(w, h) * factor > 4096) {
        factor = 1;
    }
    // Drawn over black, so transparent parts stay black, then turned grey.
    QImage canvas(w * factor, h * factor, QImage::Format_RGB32);
    if (canvas.isNull()) {
        return {picture, 1};
    }
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(0, 0, canvas.width(), canvas.height()), picture);
    }
    QImage grey = canvas.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) {
        return {picture, 1};
    }
    const int gw = grey.width();
    const int gh = grey.height();
    cv::Mat pixels(gh, gw, CV_8UC1, grey.bits(), static_cast<std::size_t>(grey.bytesPerLine()));
    cv::Mat packed = pixels.isContinuous() ? pixels : pixels.clone();
    stretch(std::span<std::uint8_t>(packed.data, packed.total()));
    cv::Mat blurred;
    const int side = 8 * factor + 1;
    cv::blur(packed, blurred, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    QImage result(gw, gh, QImage::Format_Grayscale8);
    if (result.isNull()) {
        return {picture, 1};
    }
    for (int y = 0; y < gh; ++y) {
        const std::uint8_t* p = packed.ptr<std::uint8_t>(y);
        const std::uint8_t* b = blurred.ptr<std::uint8_t>(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < gw; ++x) {
            const float value = static_cast<float>(p[x]) + 0.6F * (static_cast<float>(p[x]) - static_cast<float>(b[x]));
            out[x] = static_cast<uchar>(std::clamp(value, 0.0F, 255.0F));
        }
    }
    return {result, factor};
}

bool stretch(std::span<std::uint8_t> pixels) {
    if (pixels.empty()) {
        return false;
    }
    std::array<std::size_t, 256> histogram{};
    for (const std::uint8_t value : pixels) {
        ++histogram[value];
    }
    const std::size_t clip = std::max<std::size_t>(4, static_cast<std::size_t>(static_cast<double>(pixels.size()) * 0.0001));
    int low = 255;
    std::size_t running = 0;
    for (int level = 0; level <= 254; ++level) {
        running += histogram[static_cast<std::size_t>(level)];
        if (running >= clip) {
            low = level;
            break;
        }
    }
    int high = 0;
    running = 0;
    for (int level = 255; level >= 1; --level) {
        running += histogram[static_cast<std::size_t>(level)];
        if (running >= clip) {
            high = level;
            break;
        }
    }
    const int span = high - low;
    if (span < 16 || span > 127) {
        return false;
    }
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        table[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::clamp((255 * (v - low) + span / 2) / span, 0, 255));
    }
    for (std::uint8_t& value : pixels) {
        value = table[value];
    }
    return true;
}

}  // namespace tavrin::OCRPrep

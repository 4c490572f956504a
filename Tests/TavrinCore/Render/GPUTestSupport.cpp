#include "GPUTestSupport.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrin::testing {

const std::shared_ptr<GPURenderer>& sharedRendererPointer() {
    // Kept to the end of the process: the driver may already be gone when statics are destroyed.
    static auto* renderer = new std::shared_ptr<GPURenderer>(std::make_shared<GPURenderer>(GPUContext::create()));
    return *renderer;
}

GPURenderer& sharedRenderer() { return *sharedRendererPointer(); }

std::string PixelDifference::describe() const {
    return "largest difference " + std::to_string(maximum) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
           ")";
}

std::array<int, 4> rgbaAt(const QImage& image, int x, int y) {
    const QImage rgba = image.format() == QImage::Format_RGBA8888_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const std::uint8_t* p = rgba.constScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

PixelDifference compareImages(const QImage& actualImage, const QImage& expectedImage) {
    const QImage actual = actualImage.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    PixelDifference result;
    if (actual.size() != expected.size()) {
        result.maximum = 256;
        return result;
    }
    for (int y = 0; y < actual.height(); ++y) {
        const std::uint8_t* a = actual.constScanLine(y);
        const std::uint8_t* e = expected.constScanLine(y);
        for (int x = 0; x < actual.width() * 4; ++x) {
            const int d = std::abs(int(a[x]) - int(e[x]));
            if (d > result.maximum) {
                result = {d, x / 4, y};
            }
        }
    }
    return result;
}

::testing::AssertionResult matchesReference(ReferenceRenderer& reference, const GPUImage& image, const Rect& rect,
                                            int tolerance) {
    const QImage gpu = sharedRenderer().readImage(image, rect);
    const QImage cpu = reference.renderImage(image, rect);
    const PixelDifference difference = compareImages(gpu, cpu);
    if (difference.maximum <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    const auto g = rgbaAt(gpu, difference.x, difference.y);
    const auto c = rgbaAt(cpu, difference.x, difference.y);
    return ::testing::AssertionFailure()
           << difference.describe() << ": GPU (" << g[0] << ", " << g[1] << ", " << g[2] << ", " << g[3]
           << "), reference (" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
}

QImage testPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(255, 40, 0));
    gradient.setColorAt(1, QColor(0, 90, 255));
    painter.fillRect(QRectF(0, 0, width * 0.75, height * 0.75), gradient);
    painter.setBrush(QColor(20, 220, 60, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.4, height * 0.3, width * 0.55, height * 0.6));
    painter.fillRect(QRectF(width * 0.1, height * 0.6, width * 0.2, height * 0.3), QColor(255, 255, 255));
    return image;
}

}  // namespace tavrin::testing

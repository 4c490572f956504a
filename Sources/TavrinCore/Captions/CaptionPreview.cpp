#include "TavrinCore/Captions/CaptionPreview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "TavrinCore/Captions/CaptionRenderer.h"
#include "TavrinCore/Captions/CaptionTrack.h"

namespace tavrin::CaptionPreview {

namespace {

constexpr double stageHeight = 1080;

}  // namespace

std::optional<QImage> image(std::string_view text, const CaptionsConfig& captions, const QImage& backdrop) {
    CaptionsConfig settings = captions;
    settings.enableTranscript = true;
    settings.sizeRatio = 0.17;
    settings.position01 = Point01{0.5, 1};
    settings.wordsReveal = "line-by-line";
    settings.wordEntrance = "appear";
    settings.lineGrowth = "entire-line";
    if (backdrop.width() <= 0 || backdrop.height() <= 0) {
        return std::nullopt;
    }
    const Size stage{backdrop.width() * stageHeight / backdrop.height(), stageHeight};
    TranscriptWord word;
    word.startMs = 0;
    word.endMs = 2000;
    word.text = " " + std::string(text);
    const CaptionTrack track({word}, settings, stage);
    const auto frame = track.frame(1000);
    if (!frame) {
        return std::nullopt;
    }
    QImage result = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    CaptionRenderer& renderer = CaptionRenderer::shared();
    const auto plan = renderer.plan(*frame, stage, Size{static_cast<double>(backdrop.width()),
                                                         static_cast<double>(backdrop.height())});
    QPainter painter(&result);
    CaptionRenderer::draw(plan, painter, backdrop);
    painter.end();
    return result;
}

std::optional<QImage> sampleBackdrop(int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const double w = width;
    const double h = height;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor::fromRgbF(0.42, 0.37, 0.84));
    gradient.setColorAt(0.55, QColor::fromRgbF(0.69, 0.42, 0.66));
    gradient.setColorAt(1, QColor::fromRgbF(0.91, 0.61, 0.47));
    painter.fillRect(QRectF(0, 0, w, h), gradient);

    // The window, 0.38 h above the bottom edge.
    const QRectF window(0.12 * w, h - (0.38 + 0.52) * h, 0.76 * w, 0.52 * h);
    const double radius = 0.02 * h;
    QPainterPath shape;
    shape.addRoundedRect(window, radius, radius);
    // A drop shadow whose blur of 0.05 h is taken as twice its sigma.
    CaptionRenderer::drawShadow(painter, shape, 0.02 * h, 0.025 * h, 0.25);
    painter.fillPath(shape, QColor::fromRgbF(0.985, 0.985, 0.99));
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(window.x(), window.y(), window.width(), 0.12 * window.height()),
                     QColor::fromRgbF(0.91, 0.91, 0.925));
    painter.restore();
    const double widths[3] = {0.46, 0.7, 0.58};
    for (int i = 0; i < 3; ++i) {
        const double lowerEdge = window.y() + (0.32 + 0.18 * i) * window.height();
        const double barHeight = 0.06 * window.height();
        painter.fillRect(QRectF(window.x() + 0.08 * window.width(), lowerEdge - barHeight, widths[i] * window.width(),
                                barHeight),
                         QColor::fromRgbF(0.86, 0.86, 0.88));
    }
    painter.end();
    return image;
}

}  // namespace tavrin::CaptionPreview

#include "TavrinCore/Captions/CaptionRenderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "TavrinCore/Captions/CaptionTextMeasure.h"

namespace tavrin {

namespace {

constexpr double visibilityThreshold = 0.001;

// The frosted box: the backdrop blurred, saturated and tinted.
constexpr double materialBlurSigma = 24;
constexpr double materialSaturation = 1.6;
constexpr RGB darkTint{0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0};
constexpr double darkTintAlpha = 0.62;
constexpr RGB lightTint{0xdc / 255.0, 0xdc / 255.0, 0xdc / 255.0};
constexpr double lightTintAlpha = 0.5;
// Its shadow: 14 % black, 3 units down, blurred.
constexpr double boxShadowAlpha = 0.14;
constexpr double boxShadowOffset = 3;
constexpr double boxShadowSigma = 8;

// Outlined words, as fractions of the font size.
constexpr double outlineBorder = 0.345;
constexpr double outlineWidth = 0.11;
constexpr double outlineShadowOffset = 0.05;
constexpr double outlineShadowBlur = 0.12;
constexpr double outlineKern = 0.04;
constexpr double marginPerSize = 1.0 / 64;

QColor qColor(const RGB& rgb, double alpha = 1) { return QColor::fromRgbF(rgb.red, rgb.green, rgb.blue, alpha); }

double luminance(const RGB& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

QRectF qRect(const Rect& rect) { return QRectF(rect.x(), rect.y(), rect.width(), rect.height()); }

// The backdrop under the box, blurred (edges clamped), saturated and tinted, cut to the capsule.
QImage material(const QImage& backdrop, const QPainterPath& shape, const QRect& area, double scale, bool dark) {
    const double sigma = materialBlurSigma * scale;
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    const QRect bounds = backdrop.rect();
    const QRect source = area.adjusted(-reach, -reach, reach, reach).intersected(bounds);
    QImage result(area.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QImage blurred;
    if (!source.isEmpty()) {
        blurred = backdrop.copy(source).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        cv::Mat pixels(blurred.height(), blurred.width(), CV_8UC4, blurred.bits(),
                       static_cast<std::size_t>(blurred.bytesPerLine()));
        if (sigma > 0) {
            cv::GaussianBlur(pixels, pixels, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        }
        for (int y = 0; y < pixels.rows; ++y) {
            auto* row = pixels.ptr<cv::Vec4b>(y);
            for (int x = 0; x < pixels.cols; ++x) {
                const double r = row[x][0];
                const double g = row[x][1];
                const double b = row[x][2];
                const double alpha = row[x][3];
                const double grey = 0.2125 * r + 0.7154 * g + 0.0721 * b;
                // Premultiplied: a channel never exceeds its alpha.
                const auto saturate = [&](double c) {
                    return static_cast<uchar>(std::lround(std::clamp(grey + materialSaturation * (c - grey), 0.0, alpha)));
                };
                row[x] = cv::Vec4b(saturate(r), saturate(g), saturate(b), row[x][3]);
            }
        }
    }
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.setClipPath(shape);
    if (!blurred.isNull()) {
        painter.drawImage(source.topLeft(), blurred);
    }
    painter.fillRect(area, dark ? qColor(darkTint, darkTintAlpha) : qColor(lightTint, lightTintAlpha));
    return result;
}

QPainterPath capsule(const Rect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(qRect(rect), radius, radius);
    return path;
}

}  // namespace

CaptionRenderer& CaptionRenderer::shared() {
    static CaptionRenderer renderer;
    return renderer;
}

Rect CaptionRenderer::canvasRect(const Rect& stageRect, Size stage, Size canvas) {
    const double k = canvas.height / stage.height;
    const double ox = (canvas.width - stage.width * k) / 2;
    return Rect(stageRect.x() * k + ox, stageRect.y() * k, stageRect.width() * k, stageRect.height() * k);
}

std::string CaptionRenderer::textureKey(std::string_view text, CaptionFont font, CaptionTextWeight weight,
                                        bool outlined, double size, std::string_view color, std::string_view outline) {
    constexpr char separator = '\x01';
    std::string key(text);
    key += separator;
    key += font.rawValue();
    key += separator;
    key += captionTextWeightName(weight);
    key += separator;
    if (outlined) {
        key += outline;
    }
    key += separator;
    key += std::to_string(std::lround(4 * size));
    key += separator;
    key += color;
    return key;
}

std::shared_ptr<const CaptionRenderer::Texture> CaptionRenderer::word(std::string_view text, CaptionFont font,
                                                                      CaptionTextWeight weight, bool outlined,
                                                                      double size, std::string_view color,
                                                                      std::string_view outline) {
    const std::string key = textureKey(text, font, weight, outlined, size, color, outline);
    const std::lock_guard guard(lock_);
    if (const auto found = cache_.find(key); found != cache_.end()) {
        return found->second;
    }

    const CaptionTextMeasure measure(font.font(size, weight), size * marginPerSize, outlined ? outlineKern * size : 0);
    const Size box = measure.size(text);
    const int border = outlined ? static_cast<int>(std::ceil(outlineBorder * size)) : 0;
    const double boxWidth = std::ceil(box.width);
    const double boxHeight = std::ceil(box.height);
    if (!(boxWidth > 0 && boxHeight > 0) || boxWidth > 1 << 15 || boxHeight > 1 << 15) {
        return std::make_shared<const Texture>();
    }
    auto texture = std::make_shared<Texture>();
    texture->border = border;
    texture->size = Size{boxWidth, boxHeight};
    texture->image = captionImage(2 * border + static_cast<int>(boxWidth), 2 * border + static_cast<int>(boxHeight));

    const QPainterPath glyphs =
        measure.path(text, QPointF(border + measure.margin, border + measure.margin + measure.inkAscent()));
    QPainter painter(&texture->image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (outlined) {
        const RGB outlineColor = HexColor::rgb(outline);
        QPainterPathStroker stroker;
        stroker.setWidth(outlineWidth * size);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        const QPainterPath stroke = stroker.createStroke(glyphs);
        CaptionRenderer::drawShadow(painter, stroke, outlineShadowOffset * size, outlineShadowBlur * size / 2,
                   luminance(outlineColor) < 0.5 ? 0.55 : 0.3);
        painter.fillPath(stroke, qColor(outlineColor));
        painter.fillPath(glyphs, qColor(outlineColor));
    }
    painter.fillPath(glyphs, qColor(HexColor::rgb(color)));
    painter.end();

    ++rasterised_;
    if (cache_.size() > cacheLimit) {
        cache_.clear();
    }
    cache_.emplace(key, texture);
    return texture;
}

CaptionRenderer::Plan CaptionRenderer::plan(const CaptionFrame& frame, Size stage, Size canvas) {
    Plan plan;
    if (!(stage.height > 0) || !(canvas.height > 0)) {
        return plan;
    }
    plan.scale = canvas.height / stage.height;
    if (!frame.isOutlined && frame.boxOpacity > visibilityThreshold && frame.box.width() > 0 &&
        frame.box.height() > 0) {
        Plan::Box box;
        box.rect = canvasRect(frame.box, stage, canvas);
        box.radius = std::min(box.rect.width(), box.rect.height()) / 2;
        box.color = HexColor::rgb(frame.backgroundColor);
        box.opacity = frame.boxOpacity;
        box.isMaterial = frame.isMaterial;
        box.isDark = HexColor::luminance(frame.backgroundColor) < 0.5;
        plan.box = box;
    }
    for (const CaptionFrame::Word& word : frame.words) {
        if (!(word.opacity > visibilityThreshold) || !(word.rect.width() > 0) || !(word.rect.height() > 0)) {
            continue;
        }
        auto texture = this->word(word.text, frame.font, frame.weight, frame.isOutlined, frame.fontSize * plan.scale,
                                  frame.color, frame.backgroundColor);
        if (!(texture->size.width > 0) || !(texture->size.height > 0)) {
            continue;
        }
        plan.words.push_back({std::move(texture), canvasRect(word.rect, stage, canvas), word.opacity});
    }
    return plan;
}

void CaptionRenderer::draw(const Plan& plan, QPainter& painter, const QImage& backdrop) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (plan.box) {
        const Plan::Box& box = *plan.box;
        const QPainterPath shape = capsule(box.rect, box.radius);
        if (box.isMaterial) {
            // The box fades as a whole: shadow and material are composed first.
            const QRectF reach = shape.boundingRect().adjusted(
                -3 * boxShadowSigma * plan.scale, -3 * boxShadowSigma * plan.scale, 3 * boxShadowSigma * plan.scale,
                3 * boxShadowSigma * plan.scale + boxShadowOffset * plan.scale);
            const QRect area = reach.toAlignedRect();
            QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter composed(&layer);
                composed.setRenderHint(QPainter::Antialiasing);
                composed.translate(-area.topLeft());
                CaptionRenderer::drawShadow(composed, shape, boxShadowOffset * plan.scale, boxShadowSigma * plan.scale, boxShadowAlpha);
                const QRect boxArea = shape.boundingRect().toAlignedRect();
                composed.drawImage(boxArea.topLeft(), material(backdrop, shape, boxArea, plan.scale, box.isDark));
            }
            painter.setOpacity(box.opacity);
            painter.drawImage(area.topLeft(), layer);
        } else {
            painter.setOpacity(box.opacity);
            painter.fillPath(shape, qColor(box.color));
        }
    }
    for (const Plan::Word& word : plan.words) {
        const Texture& texture = *word.texture;
        const double sx = word.rect.width() / texture.size.width;
        const double sy = word.rect.height() / texture.size.height;
        const QRectF target(word.rect.x() - texture.border * sx, word.rect.y() - texture.border * sy,
                            texture.image.width() * sx, texture.image.height() * sy);
        painter.setOpacity(word.opacity);
        painter.drawImage(target, texture.image, QRectF(texture.image.rect()));
    }
    painter.restore();
}

QImage CaptionRenderer::layer(const CaptionFrame& frame, Size stage, QSize canvas, const QImage& backdrop) {
    const Plan laidOut = plan(frame, stage, Size{static_cast<double>(canvas.width()), static_cast<double>(canvas.height())});
    if (laidOut.isEmpty() || canvas.isEmpty()) {
        return QImage();
    }
    QImage image = captionImage(canvas.width(), canvas.height());
    QPainter painter(&image);
    draw(laidOut, painter, backdrop);
    return image;
}

void CaptionRenderer::drawShadow(QPainter& painter, const QPainterPath& shape, double dy, double sigma, double alpha) {
    const QRectF bounds = shape.boundingRect().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    const QRect area = bounds.toAlignedRect();
    if (area.isEmpty()) {
        return;
    }
    QImage coverage(area.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter mask(&coverage);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.translate(-area.topLeft());
        mask.fillPath(shape, Qt::black);
    }
    cv::Mat plane(coverage.height(), coverage.width(), CV_8UC1, coverage.bits(),
                  static_cast<std::size_t>(coverage.bytesPerLine()));
    if (sigma > 0) {
        cv::GaussianBlur(plane, plane, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    }
    QImage shadow(area.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter tint(&shadow);
        tint.fillRect(shadow.rect(), QColor::fromRgbF(0, 0, 0, alpha));
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, coverage);
    }
    painter.drawImage(QPointF(area.x(), area.y() + dy), shadow);
}

std::size_t CaptionRenderer::cachedTextureCount() const {
    const std::lock_guard guard(lock_);
    return cache_.size();
}

std::size_t CaptionRenderer::rasterisedTextureCount() const {
    const std::lock_guard guard(lock_);
    return rasterised_;
}

}  // namespace tavrin

#include "TavrinCore/Screenshot/ShotGradient.h"

#include <cctype>
#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"

namespace tavrin::ShotGradient {

namespace {

constexpr std::string_view prefix = "gradient:";

// The pieces between separators, empty ones dropped.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            result.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

const GradientConfig& geometry() { return ShotBackgroundDefaults::video().styles.background.gradient; }

GradientConfig config(const std::vector<GradientStop>& stops) {
    GradientConfig result = geometry();
    result.stops = stops;
    return result;
}

std::string id(const std::vector<GradientStop>& stops) {
    std::string text(prefix);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i > 0) {
            text.push_back(',');
        }
        for (const char c : stops[i].color) {
            text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        text.push_back('@');
        text += NumberText::description(stops[i].at);
    }
    return text;
}

std::optional<std::vector<GradientStop>> stops(std::string_view text) {
    if (!text.starts_with(prefix)) {
        return std::nullopt;
    }
    std::vector<GradientStop> result;
    for (const auto entry : pieces(text.substr(prefix.size()), ',')) {
        const auto parts = pieces(entry, '@');
        if (parts.size() != 2) {
            continue;
        }
        if (const auto at = NumberText::parse(parts[1])) {
            result.emplace_back(std::string(parts[0]), *at);
        }
    }
    if (result.size() < 2) {
        return std::nullopt;
    }
    return result;
}

ShotBackground background(const std::vector<GradientStop>& stops) {
    ShotBackground result;
    result.id = id(stops);
    result.type = ShotBackground::Kind::image;
    result.tooltip = "Gradient";
    return result;
}

std::optional<std::string> tiff(const std::vector<GradientStop>& stops, Size aspect) {
    if (!std::isfinite(aspect.width) || !std::isfinite(aspect.height)) {
        return std::nullopt;
    }
    const double scale = 1024 / std::max(1.0, std::max(aspect.width, aspect.height));
    const int width = static_cast<int>(std::max(1.0, std::round(aspect.width * scale)));
    const int height = static_cast<int>(std::max(1.0, std::round(aspect.height * scale)));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        GradientDrawing::draw(config(stops), QRectF(0, 0, width, height), painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1);  // LZW
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

ShotDocument materialized(const ShotDocument& document, Size documentSize, const ShotPackage& package) {
    const auto& background = document.globals.background;
    if (!background || background->fileReference) {
        return document;
    }
    const auto gradientStops = stops(background->id);
    if (!gradientStops) {
        return document;
    }
    const auto bytes = tiff(*gradientStops, documentSize);
    if (!bytes) {
        return document;
    }
    ShotDocument result = document;
    result.globals.background->fileReference = package.addFile(*bytes, "tiff", 1);
    return result;
}

}  // namespace tavrin::ShotGradient

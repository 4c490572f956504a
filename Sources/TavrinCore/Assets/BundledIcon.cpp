#include "TavrinCore/Assets/BundledIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <map>
#include <mutex>

#include "TavrinCore/Assets/SVGImage.h"
#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {

namespace {

constexpr std::array<std::string_view, 7> kRawValues = {"mode-display",  "mode-window", "mode-area", "mode-device",
                                                        "status-tavrin", "background",  "add-clip"};

// The theme's text colour for an icon in this mode, so that the icons read on light and dark panels alike.
QColor tint(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        default:
            return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

// Draws an SVG document at whatever size the icon is asked for, its coverage filled with the theme's tint.
class SVGIconEngine : public QIconEngine {
public:
    explicit SVGIconEngine(SVGImage document) : document_(std::move(document)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int width = static_cast<int>(std::lround(size.width() * scale));
        const int height = static_cast<int>(std::lround(size.height() * scale));
        auto image = document_.render(std::max(1, width), std::max(1, height));
        if (image) {
            *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&*image);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image->rect(), tint(mode));
        }
        QPixmap pixmap = image ? QPixmap::fromImage(*image) : QPixmap();
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SVGIconEngine(document_); }
    QString key() const override { return QStringLiteral("tavrin-svg"); }

private:
    SVGImage document_;
};

std::mutex cacheLock;
std::map<BundledIcon::Case, QIcon>& cache() {
    static std::map<BundledIcon::Case, QIcon> icons;
    return icons;
}

}  // namespace

std::optional<BundledIcon> BundledIcon::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (kRawValues[i] == rawValue) {
            return BundledIcon(static_cast<Case>(i));
        }
    }
    return std::nullopt;
}

const std::array<BundledIcon, 7>& BundledIcon::allCases() {
    static const std::array<BundledIcon, 7> cases = {modeDisplay,  modeWindow, modeArea, modeDevice,
                                                     statusTavrin, background, addClip};
    return cases;
}

std::string_view BundledIcon::rawValue() const {
    return kRawValues[static_cast<std::size_t>(value_)];
}

std::optional<QIcon> BundledIcon::image() const {
    {
        std::lock_guard guard(cacheLock);
        if (const auto found = cache().find(value_); found != cache().end()) {
            return found->second;
        }
    }
    const auto folder = BundledResources::directory("Icons");
    if (!folder) {
        return std::nullopt;
    }
    const auto bytes = FileBytes::read(*folder / (std::string(rawValue()) + ".svg"));
    auto document = bytes ? SVGImage::load(*bytes) : std::nullopt;
    if (!document) {
        return std::nullopt;
    }
    QIcon icon(new SVGIconEngine(std::move(*document)));
    icon.setIsMask(true);
    std::lock_guard guard(cacheLock);
    cache().emplace(value_, icon);
    return icon;
}

}  // namespace tavrin

#include "TavrinCore/Render/KeyCaps.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <cmath>

#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin {

namespace {

QColor colour(std::string_view hex) {
    const RGB c = HexColor::rgb(hex);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

// The interface font at a size in pixels (pictures here are 96 dots an inch, so a point is 4/3 pixels).
QFont interfaceFont(double pixels, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(std::max(pixels, 0.01) * 72.0 / 96.0);
    font.setBold(bold);
    return font;
}

bool isSingleCharacter(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count == 1;
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& top, const QColor& bottom,
                 double gradientTop, double gradientBottom) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    QLinearGradient gradient(rect.center().x(), gradientTop, rect.center().x(), gradientBottom);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillPath(path, gradient);
    painter.restore();
}

}  // namespace

KeyCaps& KeyCaps::shared() {
    static KeyCaps caps;
    return caps;
}

std::string KeyCaps::cacheKey(const std::vector<std::string>& labels, double height) {
    std::string key;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            key += '\x01';
        }
        key += labels[i];
    }
    const double whole = std::isfinite(height) ? std::trunc(height) : 0;
    key += '|';
    key += std::to_string(static_cast<long long>(whole));
    return key;
}

double KeyCaps::capWidth(const std::string& label, double h) {
    const QString text = QString::fromStdString(label);
    if (isSingleCharacter(text)) {
        return h;
    }
    const QFontMetricsF metrics(interfaceFont(0.225 * h, false));
    const double tw = metrics.horizontalAdvance(text);
    const double ratio = (tw + 0.5 * h) / h;
    return (std::isfinite(ratio) ? std::max(1.0, ratio) : 1.0) * h;
}

void KeyCaps::drawCap(QPainter& painter, const QRectF& r, const std::string& label) {
    const double hc = r.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, r, 0.2 * hc, colour("#656565"), colour("#2b2b2b"), r.top(), r.bottom());
    const double inset = 0.035 * hc;
    const QRectF face = r.adjusted(inset, inset, -inset, -inset);
    fillRounded(painter, face, 0.17 * hc, colour("#2b2b2b"), colour("#191919"), face.top(), face.bottom());

    const QString text = QString::fromStdString(label);
    const bool single = isSingleCharacter(text);
    const QFont font = interfaceFont((single ? 0.33 : 0.225) * hc, !single);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    const QRectF bounds = glyphs.boundingRect();
    if (!bounds.isEmpty()) {
        const double available = face.width() - 0.25 * hc;
        double s = bounds.width() > 1 ? available / bounds.width() : available;
        s = std::min(s, 1.0);
        painter.translate(face.center());
        painter.scale(s, s);
        painter.translate(-bounds.center());
        painter.fillPath(glyphs, Qt::white);
    }
    painter.restore();
}

QImage KeyCaps::row(const std::vector<std::string>& labels, double h) {
    const std::string key = cacheKey(labels, h);
    const std::lock_guard guard(lock_);
    if (const auto found = cache_.find(key); found != cache_.end()) {
        return found->second;
    }
    if (labels.empty() || !std::isfinite(h) || !(h > 0)) {
        return QImage();
    }
    std::vector<double> widths;
    double sum = 0;
    for (const std::string& label : labels) {
        widths.push_back(capWidth(label, h));
        sum += widths.back();
    }
    const double gap = 0.1 * h;
    const double width = std::ceil(sum + double(labels.size() - 1) * gap);
    const double height = std::ceil(h);
    if (!(width > 0) || !(height > 0) || width > 32767 || height > 32767) {
        return QImage();
    }
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        return QImage();
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        double x = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            drawCap(painter, QRectF(x, 0, widths[i], h), labels[i]);
            x += widths[i] + gap;
        }
    }
    if (cache_.size() > cacheLimit) {
        cache_.clear();
    }
    cache_.emplace(key, image);
    ++renders_;
    return image;
}

std::size_t KeyCaps::renders() const {
    const std::lock_guard guard(lock_);
    return renders_;
}

std::size_t KeyCaps::cachedCount() const {
    const std::lock_guard guard(lock_);
    return cache_.size();
}

}  // namespace tavrin

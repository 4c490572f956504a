#include "ScanningPictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <random>

namespace tavrin::testing {

QColor groundColor(bool dark) {
    return dark ? QColor(30, 30, 34) : QColor(250, 250, 250);
}

Rect drawLine(QImage& picture, const TextLook& look, const std::string& text, int x, int y) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(look.family);
    font.setPixelSize(look.pixelSize);
    painter.setFont(font);
    painter.setPen(look.dark ? QColor(220, 220, 220) : QColor(20, 20, 20));
    const QString string = QString::fromStdString(text);
    painter.drawText(x, y, string);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(string).translated(x, y);
    return Rect(ink.x(), ink.y(), ink.width(), ink.height());
}

Rect inkRect(const TextLook& look, const std::string& before, const std::string& part, Point baseline) {
    QFont font(look.family);
    font.setPixelSize(look.pixelSize);
    const QFontMetricsF metrics(font);
    const double x = baseline.x + metrics.horizontalAdvance(QString::fromStdString(before));
    const QRectF ink = metrics.tightBoundingRect(QString::fromStdString(part)).translated(x, baseline.y);
    return Rect(ink.x(), ink.y(), ink.width(), ink.height());
}

DrawnText drawLines(int width, int height, const TextLook& look, const std::vector<std::string>& lines, int left,
                    int top) {
    DrawnText drawn;
    drawn.picture = QImage(width, height, QImage::Format_RGB32);
    drawn.picture.fill(groundColor(look.dark));
    int y = top + look.pixelSize;
    for (const std::string& line : lines) {
        drawn.rects.push_back(drawLine(drawn.picture, look, line, left, y));
        drawn.baselines.push_back({static_cast<double>(left), static_cast<double>(y)});
        y += look.pixelSize * 3;
    }
    return drawn;
}

Rect drawFace(QImage& picture, double cx, double cy, double width) {
    const double w = width;
    const double h = w * 1.3;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The photo the face is in: a cascade tells a face from what is around it.
    p.fillRect(QRectF(cx - w, cy - h * 0.9, 2 * w, 1.8 * h), QColor(90, 110, 130));
    QRadialGradient skin(QPointF(cx, cy - h * 0.1), w * 0.7);
    skin.setColorAt(0, QColor(235, 200, 170));
    skin.setColorAt(1, QColor(190, 145, 115));
    p.setBrush(skin);
    p.drawEllipse(QPointF(cx, cy), w / 2, h / 2);
    p.setBrush(QColor(50, 35, 25));
    p.drawChord(QRectF(cx - w / 2, cy - h / 2 - h * 0.05, w, h * 0.5), 0, 180 * 16);
    p.setBrush(QColor(60, 40, 30));
    for (const int side : {-1, 1}) {
        p.drawRoundedRect(QRectF(cx + side * w * 0.2 - w * 0.13, cy - h * 0.16, w * 0.26, h * 0.04), 3, 3);
    }
    for (const int side : {-1, 1}) {
        p.setBrush(QColor(245, 245, 245));
        p.drawEllipse(QPointF(cx + side * w * 0.2, cy - h * 0.07), w * 0.1, h * 0.035);
        p.setBrush(QColor(40, 30, 25));
        p.drawEllipse(QPointF(cx + side * w * 0.2, cy - h * 0.07), w * 0.045, h * 0.035);
    }
    p.setBrush(QColor(175, 130, 100));
    p.drawEllipse(QPointF(cx, cy + h * 0.08), w * 0.08, h * 0.04);
    p.setBrush(QColor(140, 60, 60));
    p.drawEllipse(QPointF(cx, cy + h * 0.22), w * 0.18, h * 0.04);
    return Rect(cx - w / 2, cy - h / 2 - h * 0.05, w, h * 1.05);
}

QImage noiseTexture(int width, int height, int down, int right, unsigned seed) {
    std::mt19937 random(seed);
    const int cw = (width + 256) / 4 + 1;
    const int ch = (height + 256) / 4 + 1;
    std::vector<int> cells(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch));
    for (int& cell : cells) {
        cell = static_cast<int>(random() % 256);
    }
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int sx = std::clamp(x - right + 128, 0, cw * 4 - 1);
            const int sy = std::clamp(y - down + 128, 0, ch * 4 - 1);
            const int v = cells[static_cast<std::size_t>((sy / 4) * cw + sx / 4)];
            line[x] = qRgb(v, v, v);
        }
    }
    return picture;
}

double coveredShare(const Rect& a, const Rect& b) {
    const Rect shared = a.intersection(b);
    if (shared.isNull() || a.width() * a.height() <= 0) {
        return 0;
    }
    return shared.width() * shared.height() / (a.width() * a.height());
}

}  // namespace tavrin::testing

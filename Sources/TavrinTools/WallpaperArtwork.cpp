#include "WallpaperArtwork.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace tavrin::artwork {

namespace {

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage linear(int width, int height, QPointF from, QPointF to, std::initializer_list<std::pair<double, QColor>> stops) {
    QImage image = canvas(width, height);
    QPainter painter(&image);
    QLinearGradient gradient(QPointF(from.x() * width, from.y() * height), QPointF(to.x() * width, to.y() * height));
    for (const auto& [at, colour] : stops) {
        gradient.setColorAt(at, colour);
    }
    painter.fillRect(image.rect(), gradient);
    return image;
}

struct Blob {
    double x, y, radius;  // fractions of the width and the larger side
    QColor colour;
};

// Soft colour fields laid over a base, like a mesh gradient.
QImage mesh(int width, int height, QColor base, std::initializer_list<Blob> blobs) {
    QImage image = canvas(width, height);
    image.fill(base);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double larger = std::max(width, height);
    for (const auto& blob : blobs) {
        const QPointF centre(blob.x * width, blob.y * height);
        const double radius = blob.radius * larger;
        QRadialGradient gradient(centre, radius);
        QColor inner = blob.colour;
        QColor outer = blob.colour;
        outer.setAlpha(0);
        gradient.setColorAt(0, inner);
        inner.setAlphaF(blob.colour.alphaF() * 0.55);
        gradient.setColorAt(0.45, inner);
        gradient.setColorAt(1, outer);
        painter.fillRect(image.rect(), gradient);
    }
    return image;
}

QImage harbourDark(int w, int h) {
    return mesh(w, h, QColor("#0b1026"),
                {{0.15, 0.85, 0.65, QColor(64, 48, 160, 230)},
                 {0.85, 0.2, 0.55, QColor(18, 92, 170, 200)},
                 {0.6, 0.9, 0.45, QColor(196, 84, 120, 150)},
                 {0.35, 0.3, 0.35, QColor(30, 40, 90, 200)}});
}

QImage harbourLight(int w, int h) {
    return mesh(w, h, QColor("#e8eefc"),
                {{0.15, 0.85, 0.65, QColor(160, 180, 255, 230)},
                 {0.85, 0.2, 0.55, QColor(120, 200, 250, 200)},
                 {0.6, 0.9, 0.45, QColor(255, 170, 200, 170)}});
}

QImage dusk(int w, int h) {
    return linear(w, h, {0, 0}, {1, 1}, {{0, QColor("#2b1055")}, {0.55, QColor("#7b2c84")}, {1, QColor("#f07a5b")}});
}

QImage ocean(int w, int h) {
    return linear(w, h, {0, 1}, {1, 0}, {{0, QColor("#003f5c")}, {0.6, QColor("#1f7a8c")}, {1, QColor("#9ad1d4")}});
}

QImage meadow(int w, int h) {
    return linear(w, h, {0, 0}, {0, 1}, {{0, QColor("#d4fc79")}, {1, QColor("#2f9e73")}});
}

QImage graphite(int w, int h) {
    return linear(w, h, {0.5, 0}, {0.5, 1}, {{0, QColor("#3a3d44")}, {1, QColor("#121316")}});
}

QImage aurora(int w, int h) {
    return mesh(w, h, QColor("#07131f"),
                {{0.2, 0.3, 0.5, QColor(40, 220, 160, 200)},
                 {0.7, 0.15, 0.45, QColor(60, 120, 255, 180)},
                 {0.8, 0.8, 0.5, QColor(150, 60, 220, 170)}});
}

QImage citrus(int w, int h) {
    return mesh(w, h, QColor("#fff4d6"),
                {{0.1, 0.1, 0.55, QColor(255, 170, 60, 220)},
                 {0.9, 0.3, 0.5, QColor(255, 110, 90, 190)},
                 {0.5, 0.95, 0.55, QColor(250, 220, 80, 200)}});
}

QImage lagoon(int w, int h) {
    return mesh(w, h, QColor("#e3fbf7"),
                {{0.25, 0.75, 0.55, QColor(40, 200, 190, 210)},
                 {0.8, 0.25, 0.5, QColor(90, 150, 250, 190)},
                 {0.75, 0.85, 0.35, QColor(120, 230, 160, 170)}});
}

}  // namespace

const std::vector<WallpaperDesign>& wallpaperDesigns() {
    static const std::vector<WallpaperDesign> designs = {
        {"macOS", "san-francisco-dark.jpg", harbourDark},
        {"macOS", "san-francisco-light.jpg", harbourLight},
        {"Gradients", "dusk.jpg", dusk},
        {"Gradients", "ocean.jpg", ocean},
        {"Gradients", "meadow.jpg", meadow},
        {"Gradients", "graphite.jpg", graphite},
        {"Mesh", "aurora.jpg", aurora},
        {"Mesh", "citrus.jpg", citrus},
        {"Mesh", "lagoon.jpg", lagoon},
    };
    return designs;
}

std::vector<QString> wallpaperGroups() { return {"macOS", "Gradients", "Mesh"}; }

}  // namespace tavrin::artwork

#include "WallpaperArtwork.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace tavrin::artwork {

namespace {

// Designs are drawn at 16 bits per channel and quantised once, with noise, when written (see `dithered`).
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA64);
    image.fill(Qt::black);
    return image;
}

struct Colour {
    double r, g, b;  // 0…1, sRGB-encoded
};

Colour hex(const char* text) {
    const QColor c(text);
    return {c.redF(), c.greenF(), c.blueF()};
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A picture computed pixel by pixel at 16 bits per channel; `shade` takes x and y in units of the height.
template <typename Shade>
QImage field(int width, int height, Shade shade) {
    QImage image(width, height, QImage::Format_RGBA64);
    const double unit = 1.0 / height;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint64_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Colour c = shade((x + 0.5) * unit, (y + 0.5) * unit);
            const auto channel = [](double v) {
                return static_cast<std::uint64_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
            };
            row[x] = channel(c.r) | channel(c.g) << 16 | channel(c.b) << 32 | std::uint64_t{0xffff} << 48;
        }
    }
    return image;
}

// Silk ribbons of light over a deep ground: each ribbon is a soft band around a wave, brighter along one edge.
struct Ribbon {
    double base, amplitude, frequency, phase, width;
    Colour from, to;  // along the ribbon, left to right
    double strength;
};

Colour ribbons(double x, double y, double aspect, Colour top, Colour bottom, const std::vector<Ribbon>& list,
               bool dark) {
    Colour c = mix(top, bottom, smoothstep(0, 1, y));
    const double u = x / aspect;
    for (const auto& r : list) {
        const double centre = r.base + r.amplitude * std::sin(r.frequency * u * 2 * M_PI + r.phase) +
                              0.35 * r.amplitude * std::sin(2.3 * r.frequency * u * 2 * M_PI + 1.7 * r.phase);
        const double d = (y - centre) / r.width;
        const double body = std::exp(-d * d) * (0.55 + 0.45 * smoothstep(-1.2, 0.9, d));
        const double edge = std::exp(-std::pow((d - 0.85) / 0.09, 2)) * 0.55;
        const double k = std::clamp((body + edge) * r.strength, 0.0, 1.0);
        const Colour tint = mix(r.from, r.to, smoothstep(0, 1, u));
        if (dark) {
            c = {c.r + tint.r * k, c.g + tint.g * k, c.b + tint.b * k};
        } else {
            c = mix(c, tint, k);
        }
    }
    if (!dark) {
        return c;
    }
    // A gentle vignette keeps the corners quiet behind a recording.
    const double dx = u - 0.5;
    const double dy = y - 0.5;
    const double vignette = 1 - 0.28 * smoothstep(0.2, 0.75, std::sqrt(dx * dx + dy * dy));
    return {c.r * vignette, c.g * vignette, c.b * vignette};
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

// The default background of every new project.
QImage harbourDark(int w, int h) {
    const double aspect = double(w) / h;
    const std::vector<Ribbon> list = {
        {0.62, 0.07, 0.55, 0.4, 0.075, hex("#3a1c8c"), hex("#0f5ec9"), 0.9},
        {0.70, 0.09, 0.42, 2.1, 0.06, hex("#7b2ff7"), hex("#19b3e6"), 0.85},
        {0.78, 0.06, 0.70, 4.0, 0.05, hex("#d1467a"), hex("#6c4cf5"), 0.7},
        {0.55, 0.05, 0.85, 5.2, 0.035, hex("#2a6df4"), hex("#5ff0d2"), 0.55},
    };
    return field(w, h,
                 [&](double x, double y) { return ribbons(x, y, aspect, hex("#05060f"), hex("#0b1030"), list, true); });
}

QImage harbourLight(int w, int h) {
    const double aspect = double(w) / h;
    const std::vector<Ribbon> list = {
        {0.62, 0.07, 0.55, 0.4, 0.08, hex("#b9c8ff"), hex("#8fd3fb"), 0.75},
        {0.70, 0.09, 0.42, 2.1, 0.065, hex("#d6b8ff"), hex("#9fe3f5"), 0.7},
        {0.78, 0.06, 0.70, 4.0, 0.05, hex("#ffc2d6"), hex("#c3b5ff"), 0.65},
        {0.55, 0.05, 0.85, 5.2, 0.04, hex("#a9c4ff"), hex("#b8f5e6"), 0.5},
    };
    return field(
        w, h, [&](double x, double y) { return ribbons(x, y, aspect, hex("#f4f6fd"), hex("#e3e9fb"), list, false); });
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

std::vector<QString> wallpaperGroups() {
    return {"Gradients", "Mesh", "macOS"};
}

QImage dithered(const QImage& image) {
    const QImage source = image.convertToFormat(QImage::Format_RGBA64);
    QImage out(source.size(), QImage::Format_RGB32);
    // Triangular noise of one step either way before rounding: gradients come out without bands, and the seed keeps
    // the files the same from run to run.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> uniform(0, 1);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint64_t*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            int channels[3];
            for (int i = 0; i < 3; ++i) {
                const double value = double((in[x] >> (16 * i)) & 0xffff) / 65535 * 255;
                const double noise = uniform(random) - uniform(random);
                channels[i] = std::clamp(static_cast<int>(std::lround(value + noise)), 0, 255);
            }
            row[x] = qRgb(channels[0], channels[1], channels[2]);
        }
    }
    return out;
}

}  // namespace tavrin::artwork

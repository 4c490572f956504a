#include "TavrinCore/Render/Mesh/MeshPaletteExtractor.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavrin::MeshPaletteExtractor {

MeshPalette palette(std::span<const std::uint8_t> rgba, int width, int height, const Rect01& crop) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        return MeshPalette::fallback();
    }
    auto span = [](double lo, double hi, int size) {
        const int first = std::clamp(int(std::floor(lo * size)), 0, size - 1);
        const int last = std::max(first + 1, std::min(size, int(std::ceil(hi * size))));
        return std::pair{first, last};
    };
    const auto [x0, x1] = span(crop.x, crop.x + crop.width, width);
    const auto [y0, y1] = span(crop.y, crop.y + crop.height, height);
    const auto& table = MeshColor::byteToLinear();
    std::vector<Oklab> points;
    points.reserve(std::size_t(x1 - x0) * std::size_t(y1 - y0));
    std::size_t chromatic = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const Oklab lab = Oklab::from({table[p[0]], table[p[1]], table[p[2]]});
            points.push_back(lab);
            chromatic += lab.chroma() > 0.04f ? 1 : 0;
        }
    }
    if (double(chromatic) / double(points.size()) < 0.03) {
        return MeshPalette::fallback();
    }
    MeshPalette result;
    for (const Oklab& centre : clusters(points)) {
        result.colors.push_back(centre.toLinear());
    }
    return result;
}

MeshPalette palette(const QImage& image) {
    if (image.isNull()) {
        return MeshPalette::fallback();
    }
    const double scale = std::min(1.0, 64.0 / std::max(1, std::max(image.width(), image.height())));
    const int w = std::max(1, int(std::round(image.width() * scale)));
    const int h = std::max(1, int(std::round(image.height() * scale)));
    QImage bitmap(w, h, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) {
        return MeshPalette::fallback();
    }
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, w, h), image);
    }
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        std::copy_n(bitmap.constScanLine(y), w * 4, bytes.begin() + std::ptrdiff_t(y) * w * 4);
    }
    return palette(bytes, w, h, Rect01{0, 0, 1, 1});
}

std::vector<Oklab> clusters(const std::vector<Oklab>& points) {
    constexpr std::size_t k = MeshPalette::count;
    std::vector<Oklab> centres;
    std::vector<std::size_t> sizes(k, 0);
    if (!points.empty()) {
        Oklab mean;
        for (const Oklab& p : points) {
            mean.L += p.L;
            mean.a += p.a;
            mean.b += p.b;
        }
        const auto n = float(points.size());
        centres.push_back({mean.L / n, mean.a / n, mean.b / n});
        std::vector<float> nearest(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            nearest[i] = points[i].distanceSquared(centres[0]);
        }
        while (centres.size() < k) {
            const std::size_t far = std::size_t(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
            centres.push_back(points[far]);
            for (std::size_t i = 0; i < points.size(); ++i) {
                nearest[i] = std::min(nearest[i], points[i].distanceSquared(centres.back()));
            }
        }
        for (int round = 0; round < 8; ++round) {
            std::vector<Oklab> sums(k);
            std::fill(sizes.begin(), sizes.end(), 0);
            for (const Oklab& p : points) {
                std::size_t best = 0;
                for (std::size_t c = 1; c < k; ++c) {
                    if (p.distanceSquared(centres[c]) < p.distanceSquared(centres[best])) {
                        best = c;
                    }
                }
                sums[best].L += p.L;
                sums[best].a += p.a;
                sums[best].b += p.b;
                ++sizes[best];
            }
            for (std::size_t c = 0; c < k; ++c) {
                if (sizes[c] > 0) {
                    const auto m = float(sizes[c]);
                    centres[c] = {sums[c].L / m, sums[c].a / m, sums[c].b / m};
                }
            }
        }
    }
    std::vector<std::size_t> order(centres.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return sizes[x] > sizes[y]; });
    std::vector<Oklab> picked;
    for (std::size_t c : order) {
        if (sizes[c] == 0 || picked.size() == k) {
            continue;
        }
        const bool close = std::any_of(picked.begin(), picked.end(), [&](const Oklab& p) {
            return std::sqrt(p.distanceSquared(centres[c])) < 0.03f;
        });
        if (!close) {
            picked.push_back(centres[c]);
        }
    }
    Oklab base{0.6f, 0, 0};
    if (!picked.empty()) {
        base = *std::max_element(picked.begin(), picked.end(),
                                 [](const Oklab& x, const Oklab& y) { return x.chroma() < y.chroma(); });
        // max_element keeps the first of equals only with a strict comparison from the left.
        for (const Oklab& p : picked) {
            if (p.chroma() == base.chroma()) {
                base = p;
                break;
            }
        }
    }
    for (int l = 2; picked.size() < k; ++l) {
        const float step = float(l / 2) * 0.12f;
        float lightness = l % 2 == 0 ? base.L + step : base.L - step;
        if (lightness <= 0.05f) {
            lightness = 0.05f;
        } else if (lightness > 0.98f) {
            lightness = 0.98f;
        }
        picked.push_back({lightness, base.a, base.b});
    }
    return picked;
}

}  // namespace tavrin::MeshPaletteExtractor

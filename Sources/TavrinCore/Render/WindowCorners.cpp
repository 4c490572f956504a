#include "TavrinCore/Render/WindowCorners.h"

#include <cmath>

#include "TavrinCore/Render/RoundedRectImage.h"

namespace tavrin::WindowCorners {

namespace {

bool isDark(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) <= 12; }

// The profile of one corner tile (RGBA8, top row first): rows from the outer horizontal edge, pixels from the
// outer vertical edge.
std::vector<int> profile(const QImage& tile, bool top, bool left) {
    const int t = tile.width();
    std::vector<int> runs;
    for (int k = 0; k < t; ++k) {
        const std::uint8_t* row = tile.constScanLine(top ? k : t - 1 - k);
        auto pixel = [&](int l) { return row + (left ? l : t - 1 - l) * 4; };
        if (!isDark(pixel(0))) {
            break;
        }
        int count = 0;
        while (count < t && isDark(pixel(count))) {
            ++count;
        }
        runs.push_back(count);
    }
    return runs;
}

std::optional<double> measure(int width, int height, const std::function<QImage(int x, int y, int t)>& tileAt) {
    const int t = int(std::floor(std::min({0.25 * width, 0.25 * height, 128.0})));
    if (t < 8) {
        return std::nullopt;
    }
    // Top-down picture coordinates: top-left, top-right, bottom-left, bottom-right.
    struct Corner {
        int x, y;
        bool top, left;
    };
    const Corner corners[4] = {{0, 0, true, true},
                               {width - t, 0, true, false},
                               {0, height - t, false, true},
                               {width - t, height - t, false, false}};
    std::vector<std::vector<int>> kept;
    for (const Corner& c : corners) {
        const QImage tile = tileAt(c.x, c.y, t);
        if (tile.isNull()) {
            continue;
        }
        std::vector<int> runs = profile(tile, c.top, c.left);
        if (isCornerShape(runs, t)) {
            kept.push_back(std::move(runs));
        }
    }
    if (kept.size() < 3) {
        return std::nullopt;
    }
    return fit(kept, t);
}

}  // namespace

bool isCornerShape(const std::vector<int>& runs, int limit) {
    if (runs.size() < 2 || int(runs.size()) >= limit || runs[0] < 3 || runs[0] >= limit) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        if (runs[i + 1] > runs[i] + 1) {
            return false;
        }
    }
    return true;
}

std::optional<double> fit(const std::vector<std::vector<int>>& profiles, int tile) {
    int m = 0;
    for (const auto& runs : profiles) {
        m = std::max({m, int(runs.size()), runs.empty() ? 0 : runs[0]});
    }
    const int n = std::min(2 * m + 2, tile);
    const double rMax = std::min(double(tile / 2), 2.0 * m);
    std::optional<double> best;
    double bestError = 0;
    const double side = 4.0 * tile;
    for (double r = 2; r <= rMax; r += 0.25) {
        // The top-left tile of a white continuous-corner square, alpha read from the top row down.
        const QImage templateTile = RoundedRectImage::rasterize(
            RoundedRectImage::continuousPath(Rect(0, 0, side, side), r), Rect(0, 0, tile, tile), {1, 1, 1, 1});
        double error = 0;
        for (const auto& runs : profiles) {
            for (int k = 0; k < n; ++k) {
                const int w = k < int(runs.size()) ? runs[std::size_t(k)] : 0;
                const std::uint8_t* row = templateTile.constScanLine(k);
                for (int l = 0; l < n; ++l) {
                    if (l == w || l == w + 1) {
                        continue;
                    }
                    const double expected = l < w ? 0 : 1;
                    error += std::abs(row[l * 4 + 3] / 255.0 - expected);
                }
            }
        }
        if (!best || error < bestError) {
            best = r;
            bestError = error;
        }
    }
    return best;
}

std::optional<double> radius(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return measure(rgba.width(), rgba.height(), [&](int x, int y, int t) { return rgba.copy(x, y, t, t); });
}

std::optional<double> radius(const GPUImage& image, GPURenderer& renderer) {
    const Rect e = image.extent();
    if (ImageRect::isEmpty(e) || ImageRect::isInfinite(e)) {
        return std::nullopt;
    }
    const Rect extent = e.integral();
    const int width = int(extent.width());
    const int height = int(extent.height());
    return measure(width, height, [&](int x, int y, int t) {
        // Top-down tile (x, y) is the image rect (minX + x, maxY − y − t).
        return renderer.readImage(image, Rect(extent.minX() + x, extent.maxY() - y - t, t, t));
    });
}

}  // namespace tavrin::WindowCorners

#include "TavrinCore/Screenshot/RedactRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include <QColorSpace>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Screenshot/RedactParameters.h"

namespace tavrin {

namespace {

using RedactPixel = std::array<std::uint8_t, 4>;

// The source in y-up pixel coordinates with its edge pixels repeated outwards without end.
class ClampedSource {
public:
    ClampedSource(const QImage& image, bool overGrey) : image_(image), overGrey_(overGrey) {}

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    RedactPixel at(long x, long y) const {
        const int cx = static_cast<int>(std::clamp<long>(x, 0, image_.width() - 1));
        const int cy = static_cast<int>(std::clamp<long>(y, 0, image_.height() - 1));
        const std::uint8_t* p = image_.constScanLine(image_.height() - 1 - cy) + 4 * cx;
        RedactPixel pixel{p[0], p[1], p[2], p[3]};
        if (overGrey_) {
            // Premultiplied source over an opaque grey of 0.2.
            const int rest = 255 - pixel[3];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<std::uint8_t>(std::min(255, pixel[c] + (51 * rest + 127) / 255));
            }
            pixel[3] = 255;
        }
        return pixel;
    }

private:
    const QImage& image_;
    bool overGrey_;
};

// Centre of the hexagon of a lattice with the given spacing and origin that holds the point: rows s·√3/2 apart,
// every other row shifted by s/2.
std::pair<double, double> hexagonCentre(double x, double y, double scale, double cx, double cy) {
    const double rowHeight = scale * std::sqrt(3.0) / 2;
    const double row = std::floor((y - cy) / rowHeight);
    double best = 1e300;
    std::pair<double, double> centre{x, y};
    for (double r = row; r <= row + 1; ++r) {
        const double shift = (static_cast<long>(r) % 2 != 0) ? scale / 2 : 0;
        const double column = std::round((x - cx - shift) / scale);
        const double px = cx + shift + column * scale;
        const double py = cy + r * rowHeight;
        const double distance = (px - x) * (px - x) + (py - y) * (py - y);
        if (distance < best) {
            best = distance;
            centre = {px, py};
        }
    }
    return centre;
}

long pixelOf(double coordinate) {
    return static_cast<long>(std::floor(coordinate));
}

// Fills an image of the area (x0, y0, w, h) in y-up pixels, top row first, from a function of pixel centres.
template <class Sample>
cv::Mat filled(long x0, long y0, int w, int h, Sample&& sample) {
    cv::Mat result(h, w, CV_8UC4);
    for (int row = 0; row < h; ++row) {
        auto* out = result.ptr<std::uint8_t>(row);
        const double y = static_cast<double>(y0 + (h - 1 - row)) + 0.5;
        for (int column = 0; column < w; ++column) {
            const RedactPixel pixel = sample(static_cast<double>(x0 + column) + 0.5, y);
            std::copy(pixel.begin(), pixel.end(), out + 4 * column);
        }
    }
    return result;
}

cv::Mat blurredArea(long x0, long y0, int w, int h, double sigma,
                    const std::function<RedactPixel(double, double)>& sample) {
    if (!(sigma > 0)) {
        return filled(x0, y0, w, h, sample);
    }
    // The margin covers the kernel OpenCV picks for 8-bit pictures (about 3σ each side).
    const int margin = static_cast<int>(std::ceil(3 * sigma)) + 2;
    cv::Mat grown = filled(x0 - margin, y0 - margin, w + 2 * margin, h + 2 * margin, sample);
    cv::Mat blurred;
    cv::GaussianBlur(grown, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    return blurred(cv::Rect(margin, margin, w, h)).clone();
}

}  // namespace

std::optional<QImage> RedactRenderer::image(const QImage& source, const Rect& rect, PixelateStyle style,
                                            double intensity, double retina, double seed) {
    if (style == PixelateStyle::blackOut || source.isNull() || rect.isNull()) {
        return std::nullopt;
    }
    const Rect r = rect.standardized();
    const double left = std::max(0.0, std::floor(r.x()));
    const double bottom = std::max(0.0, std::floor(r.y()));
    const double right = std::min(static_cast<double>(source.width()), std::ceil(r.x() + r.width()));
    const double top = std::min(static_cast<double>(source.height()), std::ceil(r.y() + r.height()));
    if (!(right > left) || !(top > bottom)) {
        return std::nullopt;
    }
    const long x0 = static_cast<long>(left);
    const long y0 = static_cast<long>(bottom);
    const int w = static_cast<int>(right - left);
    const int h = static_cast<int>(top - bottom);
    const double centre = 100 + 200 * seed;
    const QImage pixels = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    cv::Mat result;
    switch (style) {
        case PixelateStyle::pixelate: {
            const ClampedSource composite(pixels, true);
            const double scale = std::max(1.0, RedactParameters::pixelateScale(intensity, retina));
            // Square blocks over hexagons: each block shows the hexagon under its centre, which shows the picture
            // under the hexagon's centre.
            result = filled(x0, y0, w, h, [&](double x, double y) {
                const double bx = centre + (std::floor((x - centre) / scale) + 0.5) * scale;
                const double by = centre + (std::floor((y - centre) / scale) + 0.5) * scale;
                const auto [hx, hy] = hexagonCentre(bx, by, scale, centre, centre);
                return composite.at(pixelOf(hx), pixelOf(hy));
            });
            break;
        }
        case PixelateStyle::secureBlur: {
            const ClampedSource clamped(pixels, false);
            const double scale = std::max(1.0, RedactParameters::secureHexScale(intensity, retina));
            result = blurredArea(x0, y0, w, h, RedactParameters::secureBlurRadius(intensity, retina),
                                 [&](double x, double y) {
                                     const auto [hx, hy] = hexagonCentre(x, y, scale, centre, centre);
                                     return clamped.at(pixelOf(hx), pixelOf(hy));
                                 });
            break;
        }
        case PixelateStyle::smoothBlur: {
            const ClampedSource clamped(pixels, false);
            result = blurredArea(x0, y0, w, h, RedactParameters::smoothRadius(intensity, retina),
                                 [&](double x, double y) { return clamped.at(pixelOf(x), pixelOf(y)); });
            break;
        }
        case PixelateStyle::blackOut:
            return std::nullopt;
    }
    QImage out(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int row = 0; row < h; ++row) {
        std::copy_n(result.ptr<std::uint8_t>(row), 4 * w, out.scanLine(row));
    }
    out.setColorSpace(source.colorSpace().isValid() ? source.colorSpace() : QColorSpace(QColorSpace::SRgb));
    return out;
}

}  // namespace tavrin

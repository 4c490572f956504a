#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The device-frame pictures of the "Devices" resource folder ("<frame key>.png", transparent screen opening),
// loaded on demand and measured from their alpha channel: the screen opening, masks of the opening and of the
// body, and the body's rectangle and corner radius. A pixel is transparent when its alpha is below 128.
class DeviceFrames {
public:
    struct Frame {
        std::string key;
        QImage image;       // premultiplied RGBA
        Size size;
        Rect hole;          // the screen opening, picture pixels from the top-left corner
        QImage screenMask;  // Grayscale8: 255 inside the opening grown by 2 pixels
        QImage bodyMask;    // Grayscale8: the alpha with the grown opening filled solid
        Rect body;
        double bodyRadius = 0;
    };

    // The alpha channel of one picture, one byte per pixel from the top row down, and the scans over it.
    class Alpha {
    public:
        Alpha(int width, int height, std::vector<std::uint8_t> bytes)
            : width_(width), height_(height), bytes_(std::move(bytes)) {}
        static std::optional<Alpha> from(const QImage& image);

        int width() const { return width_; }
        int height() const { return height_; }
        std::uint8_t at(int x, int y) const { return bytes_[static_cast<std::size_t>(y) * width_ + x]; }
        bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
        bool isTransparent(int x, int y) const { return at(x, y) < 128; }
        const std::vector<std::uint8_t>& bytes() const { return bytes_; }

        // A transparent pixel on the centre lines, within a third of the smaller side.
        std::optional<QPoint> seed() const;
        // The opening's span along the seed row and a quarter of the way across it.
        std::optional<QRect> holeByScan() const;
        // The pixels connected to the seed through transparent pixels: 255 inside, 0 elsewhere.
        std::optional<std::vector<std::uint8_t>> fillOpening() const;
        struct Body {
            Rect rect;
            double radius = 0;
        };
        // The device body inset equally on all sides, and its corner radius; on an alpha with the opening solid.
        std::optional<Body> bodyByScan() const;

    private:
        int width_;
        int height_;
        std::vector<std::uint8_t> bytes_;
    };

    // The shared store over the built-in "Devices" folder, with the opening aspects cached in
    // $XDG_CACHE_HOME/Tavrin.
    static DeviceFrames& shared();
    static std::optional<std::filesystem::path> bundledDirectory();

    DeviceFrames(std::optional<std::filesystem::path> directory, std::filesystem::path cacheFolder);
    DeviceFrames(const DeviceFrames&) = delete;
    DeviceFrames& operator=(const DeviceFrames&) = delete;

    const std::optional<std::filesystem::path>& directory() const { return directory_; }
    // The frame keys, sorted.
    std::vector<std::string> keys() const;
    bool isAvailable() const { return !bundledKeys_.empty(); }
    // The loaded and measured frame; absent when the key names no readable, measurable picture.
    std::optional<Frame> frame(std::string_view key);
    // The key whose measured opening aspect is nearest, within 0.1; ties go to the alphabetically first key.
    std::optional<std::string> bestKey(double screenAspect);
    // Opening aspects of every picture, measured on 800-pixel thumbnails and kept in a cache file whose name
    // changes with the pictures' modification times.
    std::map<std::string, double> measuredHoleAspects();

    static std::optional<Frame> measure(const QImage& picture, std::string key);

private:
    const std::optional<std::filesystem::path> directory_;
    const std::filesystem::path cacheFolder_;
    const std::vector<std::string> bundledKeys_;

    std::mutex lock_;
    std::map<std::string, Frame, std::less<>> frames_;
    std::optional<std::map<std::string, double>> holeAspects_;
};

}  // namespace tavrin

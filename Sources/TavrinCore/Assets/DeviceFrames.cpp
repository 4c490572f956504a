#include "TavrinCore/Assets/DeviceFrames.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> pictureKeys(const std::optional<fs::path>& folder) {
    std::vector<std::string> keys;
    if (!folder) {
        return keys;
    }
    for (const auto& name : FolderListing::names(*folder)) {
        if (name.size() > 4 && name.ends_with(".png")) {
            keys.push_back(name.substr(0, name.size() - 4));
        }
    }
    return keys;
}

QImage grayImage(const std::vector<std::uint8_t>& bytes, int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        std::copy_n(bytes.data() + static_cast<std::size_t>(y) * width, width, image.scanLine(y));
    }
    return image;
}

double modificationTime(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
}

}  // namespace

// ---- Alpha ---------------------------------------------------------------------------------------------------

std::optional<DeviceFrames::Alpha> DeviceFrames::Alpha::from(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    const int width = image.width();
    const int height = image.height();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height);
    auto copyChannel = [&](const QImage& source, int offset, int stride) {
        for (int y = 0; y < height; ++y) {
            const uchar* line = source.constScanLine(y) + offset;
            auto* out = bytes.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                out[x] = line[static_cast<std::size_t>(x) * stride];
            }
        }
    };
    switch (image.format()) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        copyChannel(image, 3, 4);
        break;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        copyChannel(image, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0, 4);
        break;
    default: {
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        if (alpha.isNull()) {
            return std::nullopt;
        }
        copyChannel(alpha, 0, 1);
    }
    }
    return Alpha(width, height, std::move(bytes));
}

std::optional<QPoint> DeviceFrames::Alpha::seed() const {
    const int m = std::min(width_, height_);
    if (m < 3) {
        return std::nullopt;
    }
    const int cx = width_ / 2;
    const int cy = height_ / 2;
    for (int j = 0; j < m / 3; j += 2) {
        const QPoint candidates[] = {{cx, cy + j}, {cx, cy - j}, {cx + j, cy}, {cx - j, cy}};
        for (const auto& point : candidates) {
            if (contains(point.x(), point.y()) && isTransparent(point.x(), point.y())) {
                return point;
            }
        }
    }
    return std::nullopt;
}

std::optional<QRect> DeviceFrames::Alpha::holeByScan() const {
    const auto start = seed();
    if (!start) {
        return std::nullopt;
    }
    const int sx = start->x();
    const int sy = start->y();
    int left = sx;
    while (left - 1 >= 0 && isTransparent(left - 1, sy)) {
        --left;
    }
    int right = sx;
    while (right + 1 < width_ && isTransparent(right + 1, sy)) {
        ++right;
    }
    const int span = right - left;
    const int qx = left + span / 4;
    int top = sy;
    while (top - 1 >= 0 && isTransparent(qx, top - 1)) {
        --top;
    }
    int bottom = sy;
    while (bottom + 1 < height_ && isTransparent(qx, bottom + 1)) {
        ++bottom;
    }
    const int vspan = bottom - top;
    if (span <= width_ / 5 || vspan <= height_ / 5) {
        return std::nullopt;
    }
    return QRect(left, top, span + 1, vspan + 1);
}

std::optional<std::vector<std::uint8_t>> DeviceFrames::Alpha::fillOpening() const {
    const auto start = seed();
    if (!start) {
        return std::nullopt;
    }
    // A scanline flood fill over 4-connected transparent pixels.
    std::vector<std::uint8_t> mask(bytes_.size(), 0);
    auto open = [&](int x, int y) {
        const std::size_t index = static_cast<std::size_t>(y) * width_ + x;
        return mask[index] == 0 && bytes_[index] < 128;
    };
    std::vector<std::pair<int, int>> stack{{start->x(), start->y()}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (!open(x, y)) {
            continue;
        }
        int left = x;
        while (left > 0 && open(left - 1, y)) {
            --left;
        }
        int right = x;
        while (right + 1 < width_ && open(right + 1, y)) {
            ++right;
        }
        std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(y) * width_ + left, right - left + 1, 255);
        for (const int row : {y - 1, y + 1}) {
            if (row < 0 || row >= height_) {
                continue;
            }
            bool inRun = false;
            for (int column = left; column <= right; ++column) {
                const bool candidate = open(column, row);
                if (candidate && !inRun) {
                    stack.emplace_back(column, row);
                }
                inRun = candidate;
            }
        }
    }
    return mask;
}

std::optional<DeviceFrames::Alpha::Body> DeviceFrames::Alpha::bodyByScan() const {
    const int w = width_;
    const int h = height_;
    auto opaque = [&](int x, int y) { return at(x, y) >= 128; };
    const int rowStep = h < 128 ? 1 : h / 64;
    const int columnStep = w < 128 ? 1 : w / 64;
    std::optional<int> leftInset;
    std::optional<int> rightInset;
    for (int y = h / 4; y <= 3 * h / 4; y += rowStep) {
        for (int x = 0; x < w; ++x) {
            if (opaque(x, y)) {
                leftInset = std::max(leftInset.value_or(0), x);
                break;
            }
        }
        for (int x = w - 1; x >= 0; --x) {
            if (opaque(x, y)) {
                rightInset = std::max(rightInset.value_or(0), w - 1 - x);
                break;
            }
        }
    }
    if (!leftInset || !rightInset) {
        return std::nullopt;
    }
    std::optional<int> topInset;
    std::optional<int> bottomInset;
    for (int x = w / 4; x <= 3 * w / 4; x += columnStep) {
        for (int y = 0; y < h; ++y) {
            if (opaque(x, y)) {
                topInset = std::max(topInset.value_or(0), y);
                break;
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            if (opaque(x, y)) {
                bottomInset = std::max(bottomInset.value_or(0), h - 1 - y);
                break;
            }
        }
    }
    if (!topInset || !bottomInset) {
        return std::nullopt;
    }
    const int right = w - 1 - *rightInset;
    const int bottom = h - 1 - *bottomInset;
    if (*leftInset >= right || *topInset >= bottom) {
        return std::nullopt;
    }
    const int inset = std::max({*leftInset, *rightInset, *topInset, *bottomInset});
    Body body{Rect(inset, inset, w - 2 * inset, h - 2 * inset), 0};

    const int limit = std::min(bottom - *topInset, right - *leftInset);
    const struct {
        int x, y, dx, dy;
    } corners[] = {{*leftInset, *topInset, 1, 1},
                   {right, *topInset, -1, 1},
                   {*leftInset, bottom, 1, -1},
                   {right, bottom, -1, -1}};
    std::vector<int> steps;
    for (const auto& corner : corners) {
        for (int s = 0; s <= limit / 2; ++s) {
            const int x = corner.x + s * corner.dx;
            const int y = corner.y + s * corner.dy;
            if (contains(x, y) && opaque(x, y)) {
                steps.push_back(s);
                break;
            }
        }
    }
    if (!steps.empty()) {
        std::sort(steps.begin(), steps.end());
        const double step = steps[steps.size() / 2];
        body.radius = std::min(static_cast<double>(limit / 2), step / 0.29289321881345254);
    }
    return body;
}

// ---- the store -----------------------------------------------------------------------------------------------

std::optional<fs::path> DeviceFrames::bundledDirectory() {
    static const auto folder = BundledResources::directory("Devices");
    return folder;
}

DeviceFrames& DeviceFrames::shared() {
    static DeviceFrames store(bundledDirectory(), UserFolders::caches());
    return store;
}

DeviceFrames::DeviceFrames(std::optional<fs::path> directory, fs::path cacheFolder)
    : directory_(std::move(directory)), cacheFolder_(std::move(cacheFolder)), bundledKeys_(pictureKeys(directory_)) {}

std::vector<std::string> DeviceFrames::keys() const {
    auto sorted = bundledKeys_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::optional<DeviceFrames::Frame> DeviceFrames::measure(const QImage& picture, std::string key) {
    const auto alpha = Alpha::from(picture);
    if (!alpha) {
        return std::nullopt;
    }
    auto grown = alpha->fillOpening();
    if (!grown) {
        return std::nullopt;
    }
    const auto hole = alpha->holeByScan();
    if (!hole) {
        return std::nullopt;
    }
    const int w = alpha->width();
    const int h = alpha->height();
    // Grow the opening twice by one pixel (a 3×3 dilation, done as a row pass and a column pass); pixels on the
    // picture's border are never added.
    std::vector<std::uint8_t> rows(grown->size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            const auto* in = grown->data() + static_cast<std::size_t>(y) * w;
            auto* out = rows.data() + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                out[x] = std::max({in[x], x > 0 ? in[x - 1] : std::uint8_t(0), x + 1 < w ? in[x + 1] : std::uint8_t(0)});
            }
        }
        for (int y = 1; y < h - 1; ++y) {
            auto* cell = grown->data() + static_cast<std::size_t>(y) * w;
            const auto* above = rows.data() + static_cast<std::size_t>(y - 1) * w;
            const auto* middle = above + w;
            const auto* below = middle + w;
            for (int x = 1; x < w - 1; ++x) {
                if (cell[x] == 0 && (above[x] == 255 || middle[x] == 255 || below[x] == 255)) {
                    cell[x] = 255;
                }
            }
        }
    }
    auto bodyBytes = alpha->bytes();
    for (std::size_t i = 0; i < bodyBytes.size(); ++i) {
        if ((*grown)[i] == 255) {
            bodyBytes[i] = 255;
        }
    }
    Frame frame;
    frame.key = std::move(key);
    frame.image = picture.convertToFormat(kAssetImageFormat);
    frame.size = Size{static_cast<double>(w), static_cast<double>(h)};
    frame.hole = Rect(hole->x(), hole->y(), hole->width(), hole->height());
    frame.screenMask = grayImage(*grown, w, h);
    frame.bodyMask = grayImage(bodyBytes, w, h);
    if (frame.screenMask.isNull() || frame.bodyMask.isNull()) {
        return std::nullopt;
    }
    const Alpha bodyAlpha(w, h, std::move(bodyBytes));
    if (const auto body = bodyAlpha.bodyByScan()) {
        frame.body = body->rect;
        frame.bodyRadius = body->radius;
    } else {
        frame.body = Rect(0, 0, w, h);
    }
    return frame;
}

std::optional<DeviceFrames::Frame> DeviceFrames::frame(std::string_view key) {
    std::lock_guard guard(lock_);
    if (const auto found = frames_.find(key); found != frames_.end()) {
        return found->second;
    }
    if (!directory_ || std::find(bundledKeys_.begin(), bundledKeys_.end(), key) == bundledKeys_.end()) {
        return std::nullopt;
    }
    const auto source = ImageSource::open(*directory_ / (std::string(key) + ".png"));
    const auto picture = source ? source->decode(0) : std::nullopt;
    if (!picture) {
        return std::nullopt;
    }
    auto measured = measure(*picture, std::string(key));
    if (measured) {
        frames_.emplace(std::string(key), *measured);
    }
    return measured;
}

std::map<std::string, double> DeviceFrames::measuredHoleAspects() {
    std::lock_guard guard(lock_);
    if (holeAspects_) {
        return *holeAspects_;
    }
    if (bundledKeys_.empty()) {
        return {};
    }
    double stamp = std::max(0.0, modificationTime(*directory_));
    for (const auto& key : bundledKeys_) {
        stamp = std::max(stamp, modificationTime(*directory_ / (key + ".png")));
    }
    const auto cacheFile =
        cacheFolder_ / ("device-hole-aspects-" + std::to_string(static_cast<long long>(stamp)) + ".json");
    if (const auto bytes = FileBytes::read(cacheFile)) {
        try {
            holeAspects_ = JSONTree::decode<std::map<std::string, double>>(JSONTree::parse(*bytes));
            return *holeAspects_;
        } catch (const TavrinError&) {
            // Measured again below.
        }
    }
    std::map<std::string, double> aspects;
    for (const auto& key : keys()) {
        const auto source = ImageSource::open(*directory_ / (key + ".png"));
        const auto thumbnail = source ? source->decode(0, 800) : std::nullopt;
        const auto alpha = thumbnail ? Alpha::from(*thumbnail) : std::nullopt;
        const auto hole = alpha ? alpha->holeByScan() : std::nullopt;
        if (hole && hole->height() > 0) {
            aspects[key] = static_cast<double>(hole->width()) / hole->height();
        }
    }
    std::error_code error;
    fs::create_directories(cacheFolder_, error);
    try {
        AtomicFile::write(cacheFile, JSONTree::data(JSONTree::encode(aspects), false));
    } catch (const TavrinError&) {
        // The measured map is used all the same.
    }
    holeAspects_ = aspects;
    return aspects;
}

std::optional<std::string> DeviceFrames::bestKey(double screenAspect) {
    const auto aspects = measuredHoleAspects();
    std::optional<std::string> best;
    double bestDistance = 0;
    for (const auto& [key, aspect] : aspects) {
        const double distance = std::abs(aspect - screenAspect);
        if (!best || distance < bestDistance) {
            best = key;
            bestDistance = distance;
        }
    }
    if (!best || bestDistance > 0.1) {
        return std::nullopt;
    }
    return best;
}

}  // namespace tavrin

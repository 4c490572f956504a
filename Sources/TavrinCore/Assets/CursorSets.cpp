#include "TavrinCore/Assets/CursorSets.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "TavrinCore/Assets/DropShadow.h"
#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Assets/SVGImage.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> cut(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + separator.size());
    }
}

bool isRaster(std::string_view bytes) {
    return bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n" || bytes.substr(0, 3) == "\xff\xd8\xff";
}

// A loaded picture: raster pixels, or an SVG document drawn at any size.
struct Loaded {
    std::optional<QImage> raster;
    std::optional<SVGImage> svg;

    Size naturalSize() const {
        if (raster) {
            return Size{static_cast<double>(raster->width()), static_cast<double>(raster->height())};
        }
        return Size{std::round(svg->size().width), std::round(svg->size().height)};
    }
    std::optional<QImage> render(int width, int height) const {
        if (raster) {
            if (raster->width() == width && raster->height() == height) {
                return raster->convertToFormat(kAssetImageFormat);
            }
            return raster->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(kAssetImageFormat);
        }
        return svg->render(width, height);
    }
};

std::optional<Loaded> load(std::string_view bytes) {
    if (isRaster(bytes)) {
        auto source = ImageSource::fromData(std::string(bytes));
        auto image = source ? source->decode(0) : std::nullopt;
        if (!image) {
            return std::nullopt;
        }
        return Loaded{std::move(image), std::nullopt};
    }
    auto svg = SVGImage::load(bytes);
    if (!svg) {
        return std::nullopt;
    }
    return Loaded{std::nullopt, std::move(svg)};
}

CursorArtwork finish(QImage image, Size natural, Point hotspot01, Rect box) {
    return CursorArtwork{std::move(image), natural, hotspot01,
                         Rect(box.x() / natural.width, box.y() / natural.height, box.width() / natural.width,
                              box.height() / natural.height),
                         box};
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

CursorSets& CursorSets::shared() {
    static CursorSets store(BundledResources::directory("Cursors"));
    return store;
}

CursorSets::CursorSets(std::optional<fs::path> directory) : directory_(std::move(directory)) {}

std::optional<CursorSets::FileName> CursorSets::parseFileName(std::string_view name) {
    if (name.size() <= 4 || (!name.ends_with(".svg") && !name.ends_with(".png"))) {
        return std::nullopt;
    }
    const auto pieces = cut(name.substr(0, name.size() - 4), "__");
    if (pieces.size() != 2) {
        return std::nullopt;
    }
    const std::string_view head = pieces[0];
    const auto dash = head.rfind('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    FileName parsed;
    parsed.type = std::string(head.substr(0, dash));
    const std::string_view numberText = head.substr(dash + 1);
    long long number = 0;
    const auto [end, error] = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    parsed.number = error == std::errc() && end == numberText.data() + numberText.size() ? number : 0;
    std::vector<double> hotspot;
    for (const auto piece : cut(pieces[1], "-")) {
        double value = 0;
        const auto [valueEnd, valueError] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (!piece.empty() && valueError == std::errc() && valueEnd == piece.data() + piece.size()) {
            hotspot.push_back(value);
        }
    }
    if (hotspot.size() != 2 || parsed.type == "proof") {
        return std::nullopt;
    }
    parsed.id = std::string(head);
    parsed.hotspot01 = Point{hotspot[0] / 100, hotspot[1] / 100};
    return parsed;
}

std::map<std::string, std::vector<CursorSets::Variant>> CursorSets::parse(const fs::path& folder) {
    std::map<std::string, std::vector<std::pair<long long, Variant>>> numbered;
    for (const auto& name : FolderListing::names(folder)) {
        if (const auto parsed = parseFileName(name)) {
            numbered[parsed->type].emplace_back(parsed->number, Variant{parsed->id, folder / name, parsed->hotspot01});
        }
    }
    std::map<std::string, std::vector<Variant>> result;
    for (auto& [type, list] : numbered) {
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& item : list) {
            result[type].push_back(std::move(item.second));
        }
    }
    return result;
}

std::vector<CursorSets::CursorSet> CursorSets::sets() {
    std::lock_guard guard(lock_);
    if (cachedSets_) {
        return *cachedSets_;
    }
    std::map<std::string, std::map<std::string, std::vector<Variant>>> found;
    if (directory_) {
        for (const auto& name : FolderListing::names(*directory_)) {
            if (name.front() == '.') {
                continue;
            }
            auto cursors = parse(*directory_ / name);
            if (!cursors.empty()) {
                found.emplace(name, std::move(cursors));
            }
        }
    }
    std::vector<CursorSet> ordered;
    for (const char* preferred : {"macos", "macos-tahoe", "touch", "custom-7"}) {
        if (auto item = found.find(preferred); item != found.end()) {
            ordered.push_back({item->first, std::move(item->second)});
            found.erase(item);
        }
    }
    for (auto& [id, cursors] : found) {
        ordered.push_back({id, std::move(cursors)});
    }
    cachedSets_ = ordered;
    return ordered;
}

std::optional<CursorSets::CursorSet> CursorSets::set(std::string_view id) {
    const auto all = sets();
    for (const auto& candidate : all) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    if (all.empty()) {
        return std::nullopt;
    }
    return all.front();
}

std::optional<CursorArtwork> CursorSets::cachedArtwork(const fs::path& file, Point hotspot01) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const std::string key = file.string();
    {
        std::lock_guard guard(lock_);
        if (const auto found = art_.find(key); found != art_.end() && found->second.size == info.st_size &&
                                               sameTime(found->second.modified, info.st_mtim)) {
            return found->second.artwork;
        }
    }
    const auto bytes = FileBytes::read(file);
    if (!bytes) {
        return std::nullopt;
    }
    auto artwork = makeArtwork(*bytes, hotspot01);
    if (artwork) {
        std::lock_guard guard(lock_);
        art_.insert_or_assign(key, Entry{info.st_size, info.st_mtim, *artwork});
    }
    return artwork;
}

std::optional<CursorArtwork> CursorSets::artwork(const Variant& variant) {
    return cachedArtwork(variant.file, variant.hotspot01);
}

std::optional<CursorArtwork> CursorSets::recordedArtwork(std::string_view id, const fs::path& recordingDir,
                                                         Point hotspot01) {
    // The id comes from the recording's metadata: it names a picture in its cursors folder and nothing else.
    fs::path picture;
    try {
        picture = PackagePath::resolveInside(recordingDir / "cursors", std::string(id) + ".png");
    } catch (const StudioError&) {
        return std::nullopt;
    }
    return cachedArtwork(picture, hotspot01);
}

std::optional<Rect> CursorSets::visibleBox(const QImage& picture) {
    const QImage image = picture.convertToFormat(kAssetImageFormat);
    const int w = image.width();
    const int h = image.height();
    double sum = 0;
    long long visible = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (line[x * 4 + 3] > 0) {
                sum += line[x * 4 + 3] / 255.0;
                ++visible;
            }
        }
    }
    if (visible == 0) {
        return std::nullopt;
    }
    const double mean = sum / static_cast<double>(visible);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const double alpha = line[x * 4 + 3] / 255.0;
            if (alpha > 0 && alpha >= mean) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return std::nullopt;
    }
    return Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

std::optional<CursorArtwork> CursorSets::makeArtwork(std::string_view bytes, Point hotspot01) {
    if (auto masked = maskedImageArtwork(bytes, hotspot01)) {
        return masked;
    }
    const auto shadow = isRaster(bytes) ? std::nullopt : DropShadow::parse(bytes);
    const auto loaded = load(shadow ? std::string_view(shadow->unfilteredSVG) : bytes);
    if (!loaded) {
        return std::nullopt;
    }
    const Size natural = loaded->naturalSize();
    if (!(natural.width > 0) || !(natural.height > 0)) {
        return std::nullopt;
    }
    const int w = static_cast<int>(natural.width);
    const int h = static_cast<int>(natural.height);
    auto base = loaded->render(w, h);
    if (!base) {
        return std::nullopt;
    }
    if (shadow) {
        if (auto shaded = shadow->apply(*base, 1)) {
            base = std::move(shaded);
        }
    }
    const Rect box = visibleBox(*base).value_or(Rect(0, 0, natural.width, natural.height));
    QImage chosen = *base;
    const double grow = 512.0 / std::min(natural.width, natural.height);
    if (grow > 1) {
        const int W = static_cast<int>(std::round(natural.width * grow));
        const int H = static_cast<int>(std::round(natural.height * grow));
        if (auto large = loaded->render(W, H)) {
            if (shadow) {
                if (auto shaded = shadow->apply(*large, W / natural.width)) {
                    large = std::move(shaded);
                }
            }
            chosen = std::move(*large);
        }
    }
    return finish(std::move(chosen), natural, hotspot01, box);
}

std::optional<CursorArtwork> CursorSets::maskedImageArtwork(std::string_view bytes, Point hotspot01) {
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (text.toUtf8() != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())) ||
        !text.contains("filter-remove-color")) {
        return std::nullopt;
    }
    const auto maskStart = text.indexOf("<mask");
    const auto maskEnd = maskStart < 0 ? -1 : text.indexOf("</mask>", maskStart);
    if (maskStart < 0 || maskEnd < 0) {
        return std::nullopt;
    }
    const QString maskText = text.mid(maskStart, maskEnd + 7 - maskStart);
    static const QRegularExpression imagePattern("<image id=\"([^\"]+)\"[^>]*base64,([A-Za-z0-9+/=]+)\"");
    std::map<QString, QImage> images;
    std::vector<QString> order;
    for (auto it = imagePattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto decoded = QByteArray::fromBase64Encoding(match.captured(2).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            continue;
        }
        QImage image;
        if (!image.loadFromData(decoded.decoded) || image.isNull()) {
            continue;
        }
        if (!images.contains(match.captured(1))) {
            order.push_back(match.captured(1));
        }
        images[match.captured(1)] = image.convertToFormat(kAssetImageFormat);
    }
    std::optional<QString> maskID;
    for (const auto& id : order) {
        if (maskText.contains("#" + id + "\"")) {
            maskID = id;
            break;
        }
    }
    if (!maskID) {
        return std::nullopt;
    }
    const auto cursorID = std::find_if(order.begin(), order.end(), [&](const QString& id) { return id != *maskID; });
    if (cursorID == order.end()) {
        return std::nullopt;
    }
    const QImage& cursor = images[*cursorID];
    const QImage& mask = images[*maskID];

    auto rootAttribute = [&](const char* name) -> std::optional<double> {
        static const QRegularExpression rootPattern("<svg[^>]*");
        const auto root = rootPattern.match(text);
        if (!root.hasMatch()) {
            return std::nullopt;
        }
        const QRegularExpression attribute(QString(" ") + name + "=\"[0-9.]+\"");
        const auto found = attribute.match(root.captured(0));
        if (!found.hasMatch()) {
            return std::nullopt;
        }
        bool ok = false;
        const double value = found.captured(0).mid(static_cast<qsizetype>(std::strlen(name)) + 3).chopped(1).toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    const int W = static_cast<int>(std::round(rootAttribute("width").value_or(cursor.width())));
    const int H = static_cast<int>(std::round(rootAttribute("height").value_or(cursor.height())));
    if (W <= 0 || H <= 0) {
        return std::nullopt;
    }
    // Both pictures sit with their bottom-left corner at the origin of a y-up canvas whose rectangle (0, 0, W, H)
    // is drawn: row r of the result is row (height − H + r) of each picture.
    QImage result(W, H, kAssetImageFormat);
    result.fill(Qt::transparent);
    for (int y = 0; y < H; ++y) {
        const int cursorRow = cursor.height() - H + y;
        const int maskRow = mask.height() - H + y;
        if (cursorRow < 0 || cursorRow >= cursor.height() || maskRow < 0 || maskRow >= mask.height()) {
            continue;
        }
        const uchar* in = cursor.constScanLine(cursorRow);
        const uchar* coverage = mask.constScanLine(maskRow);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < W && x < cursor.width() && x < mask.width(); ++x) {
            const int alpha = coverage[x * 4 + 3];
            for (int c = 0; c < 4; ++c) {
                out[x * 4 + c] = static_cast<uchar>((in[x * 4 + c] * alpha + 127) / 255);
            }
        }
    }
    const Size natural{static_cast<double>(W), static_cast<double>(H)};
    const Rect box = visibleBox(result).value_or(Rect(0, 0, W, H));
    return finish(std::move(result), natural, hotspot01, box);
}

}  // namespace tavrin

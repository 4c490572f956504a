#include "TavrinCore/Assets/DeviceFrameValidator.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <charconv>
#include <map>
#include <set>
#include <system_error>

#include "TavrinCore/Assets/DeviceFrames.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin::DeviceFrameValidator {

namespace {

namespace fs = std::filesystem;

std::string fixed(double value, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

// As printf's %g: six significant digits, trailing zeros dropped.
std::string general(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::string Issue::description() const {
    return std::string(severity == Severity::error ? "error" : "warning") + ": " + file + ": " + message;
}

std::vector<Issue> validate(std::string_view png, const std::string& file, const DeviceCatalog::Device* device) {
    auto error = [&](std::string message) {
        return std::vector<Issue>{{Issue::Severity::error, file, std::move(message)}};
    };
    QByteArray bytes = QByteArray::fromRawData(png.data(), static_cast<qsizetype>(png.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return error("not a readable image");
    }
    if (!image.hasAlphaChannel()) {
        return error("has no alpha channel; the screen opening must be transparent");
    }
    const auto alpha = DeviceFrames::Alpha::from(image);
    if (!alpha) {
        return error("alpha channel can't be read");
    }
    const auto seed = alpha->seed();
    if (!seed) {
        return error("no transparent pixel near the centre; the screen opening must cover the middle of the image");
    }
    const auto opening = alpha->holeByScan();
    if (!opening) {
        return error("screen opening is smaller than 1/5 of the image, or blocked a quarter of the way across");
    }
    const auto fill = alpha->fillOpening();
    const int w = alpha->width();
    const int h = alpha->height();
    auto filled = [&](int x, int y) { return fill && (*fill)[static_cast<std::size_t>(y) * w + x] == 255; };
    bool touchesEdge = false;
    for (int x = 0; x < w && !touchesEdge; ++x) {
        touchesEdge = filled(x, 0) || filled(x, h - 1);
    }
    for (int y = 0; y < h && !touchesEdge; ++y) {
        touchesEdge = filled(0, y) || filled(w - 1, y);
    }
    if (touchesEdge) {
        return error("screen opening reaches the edge of the image; the bezel must enclose it");
    }

    std::vector<Issue> issues;
    auto warn = [&](std::string message) { issues.push_back({Issue::Severity::warning, file, std::move(message)}); };
    if (device != nullptr && device->screenWidth > 0 && device->screenHeight > 0) {
        const double openingAspect = static_cast<double>(opening->width()) / opening->height();
        const double screenAspect = device->screenWidth / device->screenHeight;
        const double stretch = std::abs(openingAspect - screenAspect) / screenAspect;
        if (stretch > 0.01) {
            warn("opening is " + fixed(opening->width(), 0) + "×" + fixed(opening->height(), 0) + " px (aspect " +
                 fixed(openingAspect, 4) + ") but the screen is " + general(device->screenWidth) + "×" +
                 general(device->screenHeight) + " pt (" + fixed(screenAspect, 4) + "); recordings will stretch " +
                 fixed(stretch * 100, 1) + "%");
        }
        const double ratio = opening->width() / device->screenWidth;
        if (ratio < 2 || ratio > 6) {
            warn("artwork is " + fixed(ratio, 1) + " px per screen point; aim for 4 (" + general(2) + "–" +
                 general(6) + ")");
        }
    }

    auto softRun = [&](int x, int y, int dx, int dy, bool skipTransparentFirst, int low) {
        if (skipTransparentFirst) {
            while (alpha->contains(x, y) && alpha->at(x, y) < 128) {
                x += dx;
                y += dy;
            }
        } else {
            while (alpha->contains(x, y) && alpha->at(x, y) == 0) {
                x += dx;
                y += dy;
            }
        }
        int count = 0;
        while (alpha->contains(x, y) && alpha->at(x, y) >= low && alpha->at(x, y) <= 239) {
            ++count;
            x += dx;
            y += dy;
        }
        return count;
    };
    const int sx = seed->x();
    const int sy = seed->y();
    const int qx = static_cast<int>(opening->x() + opening->width() * 0.25);
    const int inner = std::max({softRun(sx, sy, -1, 0, true, 128), softRun(sx, sy, 1, 0, true, 128),
                                softRun(qx, sy, 0, -1, true, 128), softRun(qx, sy, 0, 1, true, 128)});
    if (inner > 3) {
        warn("inner bezel edge is " + std::to_string(inner) + " px soft; over " + std::to_string(3) +
             " px can leave a gap or halo around the recording");
    }
    const int outer = std::max({softRun(0, h / 2, 1, 0, false, 1), softRun(w - 1, h / 2, -1, 0, false, 1),
                                softRun(w / 2, 0, 0, 1, false, 1), softRun(w / 2, h - 1, 0, -1, false, 1)});
    if (outer > 8) {
        warn("outer edge is " + std::to_string(outer) +
             " px of partial transparency; don't bake in a shadow (the renderer casts its own)");
    }
    return issues;
}

std::vector<Issue> validate(const fs::path& directory) {
    std::vector<Issue> issues;
    std::set<std::string> stems;
    for (const auto& name : FolderListing::names(directory)) {
        if (name.size() >= 4 && name.ends_with(".png")) {
            stems.insert(name.substr(0, name.size() - 4));
        }
    }

    std::vector<DeviceCatalog::Device> devices;
    const auto catalogueFile = directory / "devices.json";
    std::error_code existsError;
    if (!fs::exists(catalogueFile, existsError)) {
        issues.push_back({Issue::Severity::error, "devices.json", "missing"});
    } else {
        try {
            devices = DeviceCatalog::load(catalogueFile).devices;
        } catch (const std::exception& failure) {
            issues.push_back({Issue::Severity::error, "devices.json", std::string("can't be read: ") + failure.what()});
        }
    }

    std::set<std::string> seen;
    std::map<std::string, const DeviceCatalog::Device*> byKey;
    for (const auto& device : devices) {
        if (!seen.insert(device.name).second) {
            issues.push_back({Issue::Severity::error, "devices.json", quoted(device.name) + " is listed twice"});
        }
        if (device.screenWidth <= 0 || device.screenHeight <= 0) {
            issues.push_back({Issue::Severity::error, "devices.json", quoted(device.name) + " has no screen size"});
        }
        std::vector<std::string> keys;
        if (!device.colors) {
            issues.push_back({Issue::Severity::warning, "devices.json",
                              quoted(device.name) + " has no colors, so the Device panel won't offer it"});
            keys.push_back(device.name);
        } else {
            for (const auto& colour : *device.colors) {
                keys.push_back(device.name + " " + colour);
            }
        }
        for (const auto& key : keys) {
            byKey[key] = &device;
            if (!stems.contains(key)) {
                issues.push_back({Issue::Severity::error, key + ".png", "listed in devices.json but missing"});
            }
        }
    }

    for (const auto& stem : stems) {
        const std::string file = stem + ".png";
        const auto found = byKey.find(stem);
        if (found == byKey.end()) {
            issues.push_back(
                {Issue::Severity::warning, file, "not in devices.json, so it's never offered or picked automatically"});
        }
        const auto bytes = FileBytes::read(directory / file);
        if (!bytes) {
            issues.push_back({Issue::Severity::error, file, "can't be read"});
            continue;
        }
        auto pictureIssues = validate(*bytes, file, found == byKey.end() ? nullptr : found->second);
        issues.insert(issues.end(), pictureIssues.begin(), pictureIssues.end());
    }
    return issues;
}

}  // namespace tavrin::DeviceFrameValidator

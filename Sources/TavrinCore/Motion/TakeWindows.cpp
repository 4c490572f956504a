#include "TavrinCore/Motion/TakeWindows.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {

namespace {

struct TakeWindowsFile {
    std::int64_t version = 0;
    std::vector<TakeWindows::Sample> samples;
    std::map<std::string, double> radii;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("version", self.version);
        visit("samples", self.samples);
        visit("radii", self.radii);
    }
    TAVRIN_JSON_FIELDS(TakeWindowsFile)
};

// A window number written in decimal, with an optional leading "+".
std::optional<std::uint32_t> windowNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<TakeWindows> TakeWindows::read(const std::filesystem::path& package) {
    const auto bytes = FileBytes::read(package / fileName);
    if (!bytes) {
        return std::nullopt;
    }
    return parse(*bytes);
}

std::optional<TakeWindows> TakeWindows::parse(std::string_view bytes) {
    TakeWindowsFile file;
    try {
        file = JSONTree::decode<TakeWindowsFile>(JSONTree::parse(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (file.version != 1) {
        return std::nullopt;
    }
    TakeWindows windows;
    windows.samples = std::move(file.samples);
    for (const auto& [key, radius] : file.radii) {
        if (const auto number = windowNumber(key)) {
            windows.radii[*number] = radius;
        }
    }
    return windows;
}

std::string TakeWindows::encoded() const {
    TakeWindowsFile file;
    file.version = 1;
    file.samples = samples;
    for (const auto& [number, radius] : radii) {
        file.radii[std::to_string(number)] = radius;
    }
    return JSONTree::data(JSONTree::encode(file), false);
}

void TakeWindows::write(const std::filesystem::path& package) const {
    AtomicFile::write(url(package), encoded());
}

void TakeWindows::note(double ms, std::vector<Window> windows) {
    if (!samples.empty() && samples.back().windows == windows) {
        return;
    }
    samples.push_back({ms, std::move(windows)});
}

std::vector<TakeWindows::Window> TakeWindows::select(const std::vector<ListedWindow>& listing,
                                                     const std::set<std::int32_t>& pids,
                                                     const std::set<std::uint32_t>& excepted,
                                                     const Rect& displayBounds) {
    std::vector<Window> picked;
    for (const ListedWindow& listed : listing) {
        if (!pids.contains(listed.pid) || excepted.contains(listed.id) || listed.layer < 0 || !(listed.alpha > 0)) {
            continue;
        }
        const Rect bounds = listed.bounds.standardized();
        if (bounds.width() < minimumWindowSide || bounds.height() < minimumWindowSide) {
            continue;
        }
        const Rect shown = bounds.intersection(displayBounds);
        if (shown.isEmpty()) {
            continue;
        }
        picked.push_back({listed.id, shown.x() - displayBounds.minX(), shown.y() - displayBounds.minY(), shown.width(),
                          shown.height()});
    }
    return picked;
}

const std::vector<TakeWindows::Window>& TakeWindows::windowsAtMs(double ms) const {
    static const std::vector<Window> none;
    if (samples.empty()) {
        return none;
    }
    const auto after = std::upper_bound(samples.begin(), samples.end(), ms,
                                        [](double t, const Sample& sample) { return t < sample.ms; });
    return after == samples.begin() ? samples.front().windows : std::prev(after)->windows;
}

std::vector<TakeWindows::Shape> TakeWindows::shapesAtMs(double ms, Size recordingSize) const {
    std::vector<Shape> shapes;
    if (!(recordingSize.width > 0) || !(recordingSize.height > 0)) {
        return shapes;
    }
    for (const Window& window : windowsAtMs(ms)) {
        const auto radius = radii.find(window.id);
        shapes.push_back({Rect(window.x / recordingSize.width, window.y / recordingSize.height,
                               window.width / recordingSize.width, window.height / recordingSize.height),
                          (radius == radii.end() ? fallbackRadius : radius->second) / recordingSize.width});
    }
    return shapes;
}

}  // namespace tavrin

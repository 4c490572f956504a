#include "TavrinCore/Render/Mesh/MeshPaletteTrack.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

MeshPaletteTrack::MeshPaletteTrack(const MeshSourcePalettes& source, const TimelineMap& timeline)
    : intensity_(source.intensity()) {
    if (source.isEmpty()) {
        isEmpty_ = true;
        return;
    }
    isEmpty_ = false;
    const auto rows = static_cast<std::size_t>(std::ceil(std::max(0.0, timeline.durationMs()) / stepMs)) + 1;
    std::vector<std::vector<Oklab>> raw;
    raw.reserve(rows);
    std::vector<Oklab> working(MeshPalette::count);
    std::optional<std::size_t> previousSlice;
    for (std::size_t i = 0; i < rows; ++i) {
        const double outputMs = static_cast<double>(i) * stepMs;
        source.labAtSource(timeline.sourceTimeAtOutput(outputMs), working);
        const std::optional<std::size_t> slice = timeline.sliceIndexAtOutput(outputMs);
        if (i > 0 && slice != previousSlice) {
            match(working, raw[i - 1]);
        }
        previousSlice = slice;
        raw.emplace_back(working.begin(), working.begin() + std::min(working.size(), MeshPalette::count));
    }

    grid_.reserve(rows);
    std::vector<double> sum(MeshPalette::count * 3, 0.0);
    const auto addRow = [&sum](const std::vector<Oklab>& row, double sign) {
        for (std::size_t k = 0; k < row.size() && k < MeshPalette::count; ++k) {
            sum[k * 3] += sign * row[k].L;
            sum[k * 3 + 1] += sign * row[k].a;
            sum[k * 3 + 2] += sign * row[k].b;
        }
    };
    for (std::size_t h = 0; h < rows; ++h) {
        addRow(raw[h], 1);
        if (h >= static_cast<std::size_t>(smoothingRows)) {
            addRow(raw[h - smoothingRows], -1);
        }
        const double divisor = static_cast<double>(std::min<std::size_t>(h + 1, smoothingRows));
        std::vector<Oklab> row(raw[h].size());
        for (std::size_t k = 0; k < row.size(); ++k) {
            row[k] = {static_cast<float>(sum[k * 3] / divisor), static_cast<float>(sum[k * 3 + 1] / divisor),
                      static_cast<float>(sum[k * 3 + 2] / divisor)};
        }
        grid_.push_back(std::move(row));
    }
}

void MeshPaletteTrack::match(std::vector<Oklab>& row, const std::vector<Oklab>& previous) {
    for (std::size_t i = 0; i < row.size() && i < previous.size(); ++i) {
        const float own = row[i].distanceSquared(previous[i]);
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (j != i && row[j].distanceSquared(previous[i]) < own) {
                row = MeshPalette::matchedLabs(row, previous);
                return;
            }
        }
    }
}

MeshPalette MeshPaletteTrack::paletteAtPlayback(double ms) const {
    if (isEmpty_ || grid_.empty()) {
        return meshFallbackPalette(intensity_);
    }
    const double x = std::max(ms, 0.0) / stepMs;
    const double whole = std::floor(x);
    MeshPalette palette;
    if (whole + 1 >= static_cast<double>(grid_.size())) {
        for (const Oklab& lab : grid_.back()) {
            palette.colors.push_back(lab.toLinear());
        }
        return palette;
    }
    const auto i = static_cast<std::size_t>(whole);
    const auto f = static_cast<float>(x - whole);
    const std::vector<Oklab>& a = grid_[i];
    const std::vector<Oklab>& b = grid_[i + 1];
    const std::size_t slots = std::min(a.size(), b.size());
    palette.colors.reserve(slots);
    for (std::size_t k = 0; k < slots; ++k) {
        const Oklab mixed{a[k].L + (b[k].L - a[k].L) * f, a[k].a + (b[k].a - a[k].a) * f,
                          a[k].b + (b[k].b - a[k].b) * f};
        palette.colors.push_back(mixed.toLinear());
    }
    return palette;
}

}  // namespace tavrin

#include "TavrinCore/Render/Mesh/MeshSourcePalettes.h"

#include <algorithm>

#include "TavrinCore/Render/Mesh/MeshIntensity.h"
#include "TavrinCore/Render/Mesh/MeshPaletteExtractor.h"

namespace tavrin {

namespace {

std::vector<Oklab> meshLabsOfPalette(const MeshPalette& palette) {
    std::vector<Oklab> labs;
    labs.reserve(palette.colors.size());
    for (const Float3& color : palette.colors) {
        labs.push_back(Oklab::from(color));
    }
    return labs;
}

}  // namespace

MeshPalette meshFallbackPalette(const std::optional<double>& intensity) {
    return intensity ? MeshIntensity::apply(MeshPalette::fallback(), *intensity) : MeshPalette::fallback();
}

MeshSourcePalettes::MeshSourcePalettes(std::vector<double> sourceMs, std::vector<MeshPalette> palettes,
                                       std::optional<double> intensity, std::vector<double> spanStarts)
    : sourceMs_(std::move(sourceMs)),
      palettes_(std::move(palettes)),
      intensity_(intensity),
      spanStarts_(std::move(spanStarts)) {
    labs_.reserve(palettes_.size());
    for (const MeshPalette& palette : palettes_) {
        labs_.push_back(meshLabsOfPalette(palette));
    }
}

MeshSourcePalettes::MeshSourcePalettes(const MeshSamples& samples, const Rect01& crop) {
    const std::size_t frameBytes = samples.width > 0 && samples.height > 0 ? samples.frameBytes() : 0;
    std::vector<double> times;
    std::vector<MeshPalette> palettes;
    for (std::size_t i = 0; i < samples.sourceMs.size(); ++i) {
        if (frameBytes == 0 || samples.pixels.size() < (i + 1) * frameBytes) {
            continue;
        }
        const std::span<const std::uint8_t> frame(samples.pixels.data() + i * frameBytes, frameBytes);
        MeshPalette palette = MeshPaletteExtractor::palette(frame, samples.width, samples.height, crop);
        if (!palettes.empty()) {
            palette = palette.matchedTo(palettes.back());
        }
        palettes.push_back(std::move(palette));
        times.push_back(samples.sourceMs[i]);
    }
    std::vector<double> starts(times.size(), 0.0);
    *this = MeshSourcePalettes(std::move(times), std::move(palettes), std::nullopt, std::move(starts));
}

MeshSourcePalettes MeshSourcePalettes::joined(std::vector<std::pair<double, MeshSourcePalettes>> parts) {
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> times;
    std::vector<MeshPalette> palettes;
    std::vector<double> starts;
    for (const auto& [baseMs, part] : parts) {
        for (double ms : part.sourceMs_) {
            times.push_back(ms + baseMs);
        }
        palettes.insert(palettes.end(), part.palettes_.begin(), part.palettes_.end());
        for (double start : part.spanStarts_) {
            starts.push_back(start + baseMs);
        }
    }
    const std::optional<double> intensity = parts.empty() ? std::nullopt : parts.front().second.intensity_;
    return MeshSourcePalettes(std::move(times), std::move(palettes), intensity, std::move(starts));
}

MeshSourcePalettes MeshSourcePalettes::mapped(double intensity) const {
    std::vector<MeshPalette> palettes;
    palettes.reserve(palettes_.size());
    for (const MeshPalette& palette : palettes_) {
        palettes.push_back(MeshIntensity::apply(palette, intensity));
    }
    return MeshSourcePalettes(sourceMs_, std::move(palettes), intensity, spanStarts_);
}

void MeshSourcePalettes::labAtSource(double ms, std::vector<Oklab>& out) const {
    const std::size_t count = sourceMs_.size();
    if (count == 0) {
        out = meshLabsOfPalette(MeshPalette::fallback());
        return;
    }
    if (count == 1 || ms <= sourceMs_.front()) {
        out = labs_.front();
        return;
    }
    if (ms >= sourceMs_.back()) {
        out = labs_.back();
        return;
    }
    std::size_t lo = 0;
    std::size_t hi = count - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (ms >= sourceMs_[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    if (spanStarts_[lo] != spanStarts_[hi]) {
        out = ms >= spanStarts_[hi] ? labs_[hi] : labs_[lo];
        return;
    }
    const auto f = static_cast<float>((ms - sourceMs_[lo]) / std::max(0.001, sourceMs_[hi] - sourceMs_[lo]));
    const std::vector<Oklab>& a = labs_[lo];
    const std::vector<Oklab>& b = labs_[hi];
    const std::size_t slots = std::min({a.size(), b.size(), out.size()});
    for (std::size_t k = 0; k < slots; ++k) {
        out[k] = {a[k].L + (b[k].L - a[k].L) * f, a[k].a + (b[k].a - a[k].a) * f, a[k].b + (b[k].b - a[k].b) * f};
    }
}

MeshPalette MeshSourcePalettes::paletteAtSource(double ms) const {
    if (sourceMs_.empty()) {
        return meshFallbackPalette(intensity_);
    }
    std::vector<Oklab> labs(MeshPalette::count);
    labAtSource(ms, labs);
    MeshPalette palette;
    palette.colors.reserve(labs.size());
    for (const Oklab& lab : labs) {
        palette.colors.push_back(lab.toLinear());
    }
    return palette;
}

}  // namespace tavrin

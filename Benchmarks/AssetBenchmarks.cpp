// Preparing a 6K desktop picture: the first (cold) call shrinks it to a 4096-pixel JPEG and writes the cached
// copy; a warm call reads that copy back.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <filesystem>
#include <memory>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/PreparedWallpaper.h"

namespace {

namespace fs = std::filesystem;

struct SixKPicture {
    tavrin::testing::TemporaryDirectory folder;
    fs::path file = folder / "six-k.jpg";
    fs::path cache = folder / "cache";

    SixKPicture() {
        QImage image(6144, 3456, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor("#1b2a6b"));
        gradient.setColorAt(0.5, QColor("#7b2c84"));
        gradient.setColorAt(1, QColor("#f07a5b"));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        image.save(QString::fromStdString(file.string()), "JPEG", 90);
    }
};

SixKPicture& picture() {
    static SixKPicture shared;
    return shared;
}

void BM_PrepareWallpaperCold(benchmark::State& state) {
    auto& fixture = picture();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code error;
        fs::remove_all(fixture.cache, error);
        state.ResumeTiming();
        auto bytes = tavrin::PreparedWallpaper::data(fixture.file, std::nullopt, fixture.cache);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PrepareWallpaperCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareWallpaperWarm(benchmark::State& state) {
    auto& fixture = picture();
    tavrin::PreparedWallpaper::data(fixture.file, std::nullopt, fixture.cache);
    for (auto _ : state) {
        auto bytes = tavrin::PreparedWallpaper::data(fixture.file, std::nullopt, fixture.cache);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PrepareWallpaperWarm)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <QColorSpace>
#include <QPainter>

#include "GuiApplication.h"
#include "TavrinCore/Screenshot/Render/ShotPainting.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollingCaptureSession.h"

namespace {

using namespace tavrin;

// A 1920 × 1080 screenshot taken at 2×, with something to see everywhere.
QImage screenPicture() {
    QImage image(3840, 2160, QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    image.fill(QColor(245, 245, 248));
    QPainter painter(&image);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(0, 3700);
    std::uniform_int_distribution<int> y(0, 2100);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int i = 0; i < 400; ++i) {
        painter.fillRect(x(random), y(random), 140, 40, QColor(channel(random), channel(random), channel(random)));
    }
    return image;
}

// Mesh background, directional card shadow, 20 annotations, 3 redactions and a loupe.
ShotDocument styledDocument() {
    ShotDocument doc({"main.png", 0}, {}, ShotGlobals(), "png", 2);
    doc.globals.background = ShotBackground::meshBackground(screenPicture(), 0.75);
    doc.globals.padding = 80;
    doc.globals.cornerRoundnessPercent = 0.02;
    doc.globals.shadowIntensity = 50;
    doc.globals.shadowIsDirectional = true;
    const ShotColor red{0.9, 0.2, 0.2, 1};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, 1800);
    std::uniform_real_distribution<double> y(0, 1000);
    for (int i = 0; i < 20; ++i) {
        const Point a{x(random), y(random)};
        const Point b{a.x + 120, a.y + 60};
        switch (i % 4) {
            case 0: doc.objects.push_back(ShotObject::makeShape(ShotObjectKind::rectangle, a, b, red, 4)); break;
            case 1: doc.objects.push_back(ShotObject::arrow(a, b, red, 7, ArrowStyle::standard, false)); break;
            case 2: doc.objects.push_back(ShotObject::makeText("Look here", a, red, TextStyle::box, 30, 240)); break;
            default: doc.objects.push_back(ShotObject::counter(a, i, red, 7, CounterStyle::decimal)); break;
        }
    }
    for (int i = 0; i < 3; ++i) {
        doc.objects.push_back(ShotObject::redact({100.0 + i * 500, 200}, {400.0 + i * 500, 300}));
    }
    doc.objects.push_back(ShotObject::loupe({960, 540}, 120, 2));
    return doc;
}

void BM_ShotRenderFirst(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const QImage picture = screenPicture();
    const ShotDocument doc = styledDocument();
    for (auto _ : state) {
        const ShotRenderer renderer(picture, {});
        benchmark::DoNotOptimize(renderer.render(doc, 2, ShotRenderer::Options::forExport()));
    }
}
BENCHMARK(BM_ShotRenderFirst)->Unit(benchmark::kMillisecond);

void BM_ShotRenderCached(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const ShotRenderer renderer(screenPicture(), {});
    const ShotDocument doc = styledDocument();
    renderer.render(doc, 2, ShotRenderer::Options::forExport());
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.render(doc, 2, ShotRenderer::Options::forExport()));
    }
}
BENCHMARK(BM_ShotRenderCached)->Unit(benchmark::kMillisecond);

// The yardstick: the main image alone drawn into a canvas of the document's size.
void BM_ShotRenderMainImageAlone(benchmark::State& state) {
    const QImage picture = screenPicture();
    const ShotRenderer renderer(picture, {});
    const QSize size = renderer.render(styledDocument(), 2, ShotRenderer::Options::forExport())->size();
    for (auto _ : state) {
        QImage canvas = ShotPainting::canvas(size.width(), size.height());
        QPainter painter;
        ShotPainting::beginUpright(painter, canvas);
        ShotPainting::drawUpright(painter, Rect(160, 160, 3840, 2160), picture);
        painter.end();
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(BM_ShotRenderMainImageAlone)->Unit(benchmark::kMillisecond);

// A tall page scrolled 40 pixels a frame through a 1280 × 800 area.
std::vector<QImage> scrolledFrames() {
    QImage page(1280, 8000, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const std::uint32_t h = std::uint32_t(y) * 2654435761u ^ std::uint32_t(x / 7) * 40503u;
            line[x] = qRgb(int(h & 0xff), int((h >> 8) & 0xff), int((h >> 16) & 0xff));
        }
    }
    std::vector<QImage> frames;
    for (int offset = 0; offset + 800 <= page.height(); offset += 40) {
        frames.push_back(page.copy(0, offset, 1280, 800));
    }
    return frames;
}

void feedSession(benchmark::State& state, std::optional<ScrollAxis> axis) {
    static const std::vector<QImage> frames = scrolledFrames();
    std::size_t next = 1;
    auto session = ScrollingCaptureSession::start(frames[0], axis, false);
    for (auto _ : state) {
        // An unlocked session locks after three frames; start again before that, untimed.
        if (next >= frames.size() || (!axis && next % 3 == 0)) {
            state.PauseTiming();
            session = ScrollingCaptureSession::start(frames[next % frames.size()], axis, false);
            next = next % frames.size() + 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(session->feed(frames[next]));
        ++next;
    }
}

void BM_ScrollSessionFeedUnlocked(benchmark::State& state) {
    feedSession(state, std::nullopt);
}
BENCHMARK(BM_ScrollSessionFeedUnlocked)->Unit(benchmark::kMillisecond);

void BM_ScrollSessionFeedLocked(benchmark::State& state) {
    feedSession(state, ScrollAxis::vertical);
}
BENCHMARK(BM_ScrollSessionFeedLocked)->Unit(benchmark::kMillisecond);

// The yardstick: copying one frame.
void BM_ScrollFrameCopy(benchmark::State& state) {
    static const std::vector<QImage> frames = scrolledFrames();
    for (auto _ : state) {
        QImage copy = frames[1].copy();
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(BM_ScrollFrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace

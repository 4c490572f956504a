#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "GuiApplication.h"
#include "TavrinCore/Privacy/SensitiveText.h"
#include "TavrinCore/Scanning/FaceDetector.h"
#include "TavrinCore/Scanning/TextReader.h"

namespace {

// A 1080p screen of an editor window: 40 lines of prose, code and settings, one in eight with something
// sensitive on it, in a 14-pixel UI font on a light ground.
QImage fullHDScreen() {
    tavrin::benchmarks::ensureGuiApplication();
    const std::vector<std::string> lines = {
        "Notifications are delivered to your devices when the app is in the background.",
        "for (const auto& item : items) { total += item.price * item.quantity; }",
        "Last updated 3 days ago by Maria Lopez",
        "Contact: jane.doe@example.com",
        "Show hidden files",
        "return fetch(url, { method: 'POST', body: JSON.stringify(payload) });",
        "Version 4.2.1 (build 1187)",
        "Card 4111 1111 1111 1111",
    };
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(250, 250, 250));
    QPainter painter(&screen);
    QFont font("Inter");
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    for (int i = 0; i < 40; ++i) {
        const int column = i % 2;
        painter.drawText(40 + column * 960, 40 + (i / 2) * 50,
                         QString::fromStdString(lines[static_cast<std::size_t>(i) % lines.size()]));
    }
    return screen;
}

void BM_TextReaderFullHDFrame(benchmark::State& state) {
    const QImage screen = fullHDScreen();
    const tavrin::TesseractTextReader reader;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.read(screen));
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextReaderFullHDFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference in the same run: the detectors over what one frame reads as.
void BM_DetectorsOverAFullHDFrameRead(benchmark::State& state) {
    const std::vector<tavrin::TextLine> lines = tavrin::TesseractTextReader().read(fullHDScreen());
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrin::SensitiveText::find(lines, {}));
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectorsOverAFullHDFrameRead)->Unit(benchmark::kMillisecond);

void BM_TiledFaceSearchFullHDFrame(benchmark::State& state) {
    const QImage screen = fullHDScreen();
    const tavrin::CascadeFaceDetector detector(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.faces(screen));
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiledFaceSearchFullHDFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

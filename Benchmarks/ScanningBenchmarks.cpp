#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "GuiApplication.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Privacy/SensitiveText.h"
#include "TavrinCore/Scanning/ChunkScan.h"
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

// Ten minutes of a 1080p screen at 30 frames per second that mostly holds still: an editor page whose status
// line shows a new time every 5 s, and a new page every 2 minutes.
struct StaticScreenMovie {
    static constexpr int seconds = 600;
    static constexpr int fps = 30;
    tavrin::testing::TemporaryDirectory folder;
    std::filesystem::path file = folder / "static-screen.mp4";

    StaticScreenMovie() {
        const QImage page = fullHDScreen();
        tavrin::testing::MovieSpec spec;
        spec.width = 1920;
        spec.height = 1080;
        spec.frameCount = seconds * fps;
        spec.framesPerSecond = fps;
        spec.keyframeInterval = 2 * fps;
        int shownVariant = -1;
        QImage shown;
        spec.picture = [&](int index) {
            const int variant = index / (5 * fps);
            if (variant != shownVariant) {
                shownVariant = variant;
                shown = page.convertToFormat(QImage::Format_RGBA8888);
                QPainter painter(&shown);
                QFont font("Inter");
                font.setPixelSize(14);
                painter.setFont(font);
                painter.setPen(QColor(20, 20, 20));
                const int pageNumber = variant / 24;
                painter.drawText(40, 1050, QString("Page %1, saved at 10:%2:%3")
                                               .arg(pageNumber + 1)
                                               .arg(variant / 12 % 60, 2, 10, QChar('0'))
                                               .arg(variant * 5 % 60, 2, 10, QChar('0')));
                if (pageNumber % 2 == 1) {
                    painter.fillRect(0, 0, 1920, 300, QColor(240, 244, 250));
                    painter.drawText(40, 150, QString("Section %1: account keys and contacts").arg(pageNumber));
                }
            }
            return shown;
        };
        tavrin::testing::writeMovie(file, spec);
    }
};

class CountingReader final : public tavrin::TextReader {
public:
    std::vector<tavrin::TextLine> read(const QImage& picture) const override {
        ++calls;
        return real.read(picture);
    }
    mutable std::atomic<int> calls = 0;
    tavrin::TesseractTextReader real;
};

// The whole movie, chunk by chunk as the scanner runs it, with the text and face passes: source seconds analysed
// per wall-clock second, and text reads per 24-second chunk.
void BM_ChunkScanTenMinuteStaticScreen1080p(benchmark::State& state) {
    static StaticScreenMovie movie;
    tavrin::ScanSource source;
    source.key = "host";
    source.url = movie.file;
    source.spanEndMs = StaticScreenMovie::seconds * 1000.0;
    const tavrin::CascadeFaceDetector faces(true);
    const tavrin::ChunkScan scan;
    double wallSeconds = 0;
    int reads = 0;
    int chunks = 0;
    for (auto _ : state) {
        CountingReader reader;
        const auto start = std::chrono::steady_clock::now();
        for (int chunk = 0; chunk < source.chunkCount(); ++chunk) {
            const tavrin::ChunkJob job{source, chunk, source.chunkRange(chunk), true, true};
            benchmark::DoNotOptimize(scan.run(job, reader, faces, {}, {}));
            ++chunks;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reads += reader.calls.load();
    }
    const double sourceSeconds = static_cast<double>(state.iterations()) * StaticScreenMovie::seconds;
    state.counters["source s per wall s"] = sourceSeconds / wallSeconds;
    state.counters["text reads per chunk"] = static_cast<double>(reads) / chunks;
}
BENCHMARK(BM_ChunkScanTenMinuteStaticScreen1080p)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

#include <benchmark/benchmark.h>

#include <random>

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include "GuiApplication.h"
#include "TavrinCore/Screenshot/RedactParameters.h"
#include "TavrinCore/Screenshot/RedactRenderer.h"
#include "TavrinCore/Screenshot/ShotCanvasSpace.h"
#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotEditing.h"
#include "TavrinCore/Screenshot/WindowShadowFrame.h"

namespace {

using namespace tavrin;

// A busy annotated screenshot: every kind of object spread over a 2000 × 1200 document.
ShotDocument annotatedDocument(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 2000);
    std::uniform_real_distribution<double> y(0, 1200);
    std::uniform_real_distribution<double> size(20, 200);
    ShotDocument document({"main.png", 0}, {}, ShotGlobals(), "png", 2);
    const ShotColor red{0.9, 0.2, 0.2, 1};
    for (int i = 0; i < count; ++i) {
        const Point a{x(random), y(random)};
        const Point b{a.x + size(random), a.y + size(random)};
        switch (i % 10) {
            case 0:
                document.objects.push_back(ShotObject::makeShape(ShotObjectKind::rectangle, a, b, red, 4));
                break;
            case 1:
                document.objects.push_back(ShotObject::makeShape(ShotObjectKind::ellipse, a, b, red, 4));
                break;
            case 2:
                document.objects.push_back(ShotObject::arrow(a, b, red, 7, ArrowStyle::standard, false));
                break;
            case 3:
                document.objects.push_back(ShotObject::arrow(a, b, red, 7, ArrowStyle::handDrawn, false));
                break;
            case 4:
                document.objects.push_back(ShotObject::line(a, b, red, 5, LineStyle::standard));
                break;
            case 5:
                document.objects.push_back(ShotObject::makeText("Look here", a, red, TextStyle::box, 30, 240));
                break;
            case 6:
                document.objects.push_back(ShotObject::counter(a, i, red, 7, CounterStyle::decimal));
                break;
            case 7: {
                ShotPath path({ShotPathElement::move(a), ShotPathElement::quad({a.x + 40, b.y}, b),
                               ShotPathElement::line({b.x + 30, a.y})});
                document.objects.push_back(ShotObject::draw(path, red, 6, i % 20 == 7));
                break;
            }
            case 8:
                document.objects.push_back(ShotObject::redact(a, b));
                break;
            default:
                document.objects.push_back(ShotObject::loupe(a, 60, 2));
                break;
        }
    }
    return document;
}

// One pointer query over a document of 1,000 objects at a point that no object covers, so every object is
// tested (the worst case of the editor's hover and click).
void BM_TopObjectMiss(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const ShotDocument document = annotatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShotEditing::topObject({-500, -500}, document, 6));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TopObjectMiss)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same query through the canvas mapping at a point among the objects.
void BM_CanvasTopObjectAmongObjects(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const ShotDocument document = annotatedDocument(static_cast<int>(state.range(0)));
    const ShotCanvasSpace space(ShotLayout({2000, 1200}, document.globals, std::nullopt), 1);
    const Point canvas = space.canvasPoint({1000, 600});
    for (auto _ : state) {
        benchmark::DoNotOptimize(space.topObject(canvas, document, 6));
    }
}
BENCHMARK(BM_CanvasTopObjectAmongObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A window shot of 3000 × 2000 pixels with a soft shadow on a transparent 3200 × 2200 canvas, as a 1× capture
// with its shadow hands it to the framing.
QImage shadowedCapture() {
    QImage capture(3200, 2200, QImage::Format_RGBA8888_Premultiplied);
    capture.fill(Qt::transparent);
    QPainter painter(&capture);
    painter.fillRect(QRect(80, 90, 3040, 2060), QColor(0, 0, 0, 60));
    painter.fillRect(QRect(100, 100, 3000, 2000), QColor(240, 240, 250));
    painter.end();
    return capture;
}

void BM_ShadowFrameCentred(benchmark::State& state) {
    const QImage capture = shadowedCapture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WindowShadowFrame::centred(capture, {3000, 2000}, 1));
    }
}
BENCHMARK(BM_ShadowFrameCentred)->Unit(benchmark::kMillisecond);

// The reference: one plain copy of the same canvas.
void BM_ShadowFrameReferenceCopy(benchmark::State& state) {
    const QImage capture = shadowedCapture();
    for (auto _ : state) {
        QImage copy = capture.copy();
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(BM_ShadowFrameReferenceCopy)->Unit(benchmark::kMillisecond);

QImage redactionSource() {
    QImage image(1000, 1000, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            row[4 * x] = static_cast<uchar>(x * 7 + y);
            row[4 * x + 1] = static_cast<uchar>(y * 3);
            row[4 * x + 2] = static_cast<uchar>((x ^ y) & 0xff);
            row[4 * x + 3] = 255;
        }
    }
    return image;
}

// One redaction over the whole 1000 × 1000 picture at intensity 10 and 2 pixels per point; 0 pixelate,
// 1 secure blur, 2 smooth blur.
void BM_RedactImage(benchmark::State& state) {
    const QImage source = redactionSource();
    const auto style = static_cast<PixelateStyle>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RedactRenderer::image(source, Rect(0, 0, 1000, 1000), style, 10, 2, 0.5));
    }
}
BENCHMARK(BM_RedactImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The reference: OpenCV's Gaussian blur of the same picture with the smooth blur's radius.
void BM_RedactReferenceOpenCVBlur(benchmark::State& state) {
    const QImage source = redactionSource();
    const cv::Mat pixels(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                         static_cast<std::size_t>(source.bytesPerLine()));
    const double sigma = RedactParameters::smoothRadius(10, 2);
    cv::Mat blurred;
    for (auto _ : state) {
        cv::GaussianBlur(pixels, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(blurred.data);
    }
}
BENCHMARK(BM_RedactReferenceOpenCVBlur)->Unit(benchmark::kMillisecond);

}  // namespace

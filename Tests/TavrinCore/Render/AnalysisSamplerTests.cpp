#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <QImage>
#include <QPainter>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Render/Analyses/AnalysisCache.h"
#include "TavrinCore/Render/Analyses/CutoutSpanSampler.h"
#include "TavrinCore/Render/Analyses/FaceTrackSampler.h"
#include "TavrinCore/Render/Analyses/MeshSampler.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::MovieSpec;
using testing::TemporaryDirectory;

// Red for the first second, blue after: 64 × 48 at 30 frames per second, two seconds.
fs::path writeColourMovie(const fs::path& file) {
    MovieSpec spec;
    spec.frameCount = 60;
    spec.picture = [](int index) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(index < 30 ? QColor(230, 20, 20) : QColor(20, 20, 230));
        return picture;
    };
    testing::writeMovie(file, spec);
    return file;
}

TEST(MeshSampler, SamplesTheFrameShownAtEachTime) {
    TemporaryDirectory folder;
    const fs::path movie = writeColourMovie(folder / "colours.mp4");
    bool complete = false;
    const MeshSamples samples = MeshSampler::sampleVideo(movie, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(samples.width, 32);
    EXPECT_EQ(samples.height, 24);
    // 2000 ms less one frame: 0 ... 1750.
    ASSERT_EQ(samples.sourceMs, (std::vector<double>{0, 250, 500, 750, 1000, 1250, 1500, 1750}));
    ASSERT_EQ(samples.pixels.size(), 8 * samples.frameBytes());
    for (std::size_t i = 0; i < samples.sourceMs.size(); ++i) {
        // The middle pixel of frame i.
        const std::size_t at = i * samples.frameBytes() + (12 * 32 + 16) * 4;
        const bool red = samples.sourceMs[i] < 1000;
        EXPECT_GT(samples.pixels[at + (red ? 0 : 2)], 190) << samples.sourceMs[i];
        EXPECT_LT(samples.pixels[at + (red ? 2 : 0)], 60) << samples.sourceMs[i];
        EXPECT_EQ(samples.pixels[at + 3], 255);
    }
}

TEST(MeshSampler, CacheIsReusedAndRebuiltAfterTheMovieChanges) {
    TemporaryDirectory folder;
    const fs::path movie = writeColourMovie(folder / "colours.mp4");
    const fs::path cacheDir = folder / "cache" / "project";
    const MeshSamples first = MeshSampler::samples(movie, cacheDir);
    const fs::path cache = MeshSampler::cacheFile(cacheDir, movie);
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(cache.filename().string().rfind("mesh-samples-", 0), 0u);

    // A marked cache comes back as stored: the movie is not sampled again.
    MeshSamples marked = first;
    marked.pixels[0] = 7;
    AnalysisCache::write(cache, marked.encode());
    EXPECT_EQ(MeshSampler::samples(movie, cacheDir), marked);

    // A damaged cache is sampled anew and replaced.
    JSONTree damaged = marked.encode();
    damaged.erase("pixels");
    AnalysisCache::write(cache, damaged);
    EXPECT_EQ(MeshSampler::samples(movie, cacheDir), first);
    EXPECT_EQ(MeshSampler::samples(movie, cacheDir), first);
    AnalysisCache::write(cache, marked.encode());

    // A new modification time names a new file; the old one stays.
    fs::last_write_time(movie, fs::last_write_time(movie) + std::chrono::seconds(10));
    const fs::path renamed = MeshSampler::cacheFile(cacheDir, movie);
    EXPECT_NE(renamed, cache);
    EXPECT_EQ(MeshSampler::samples(movie, cacheDir), first);
    EXPECT_TRUE(fs::exists(renamed));
    EXPECT_TRUE(fs::exists(cache));
}

TEST(MeshSampler, ImagesAndUnusableFiles) {
    TemporaryDirectory folder;
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 10));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "green.png").string())));
    const MeshSamples image = MeshSampler::samplesOfImage(folder / "green.png");
    EXPECT_EQ(image.sourceMs, std::vector<double>{0.0});
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    ASSERT_EQ(image.pixels.size(), 32u * 16 * 4);
    EXPECT_EQ(image.pixels[1], 200);

    folder.write("broken.png", "not a picture");
    EXPECT_THROW(MeshSampler::samplesOfImage(folder / "broken.png"), MeshSampler::NoFramesError);
    testing::writeMovie(folder / "tone.mp4", testing::toneSpec(1));
    EXPECT_THROW(MeshSampler::samples(folder / "tone.mp4", folder / "cache"), MeshSampler::NoFramesError);
    EXPECT_THROW(MeshSampler::samples(folder / "missing.mp4", folder / "cache"), TavrinError);
    EXPECT_FALSE(fs::exists(folder / "cache"));
}

TEST(MeshSampler, AMovieCutShortIsNotCached) {
    TemporaryDirectory folder;
    const fs::path movie = writeColourMovie(folder / "colours.mp4");
    const std::string bytes = *FileBytes::read(movie);
    for (const std::size_t keep : {bytes.size() / 2, bytes.size() - 200}) {
        folder.write("cut.mp4", bytes.substr(0, keep));
        try {
            const MeshSamples samples = MeshSampler::samples(folder / "cut.mp4", folder / "cache");
            EXPECT_FALSE(samples.sourceMs.empty());
        } catch (const TavrinError&) {
            // A movie that can't be opened at all.
        }
        EXPECT_FALSE(fs::exists(MeshSampler::cacheFile(folder / "cache", folder / "cut.mp4")));
    }
}

// A segmentation that takes the bright pixels for the person, and counts its calls.
class BrightSegmentation : public PersonSegmentation {
public:
    bool isAvailable() const override { return true; }
    std::optional<QImage> mask(const QImage& picture) override {
        ++calls;
        QImage matte = picture.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < matte.height(); ++y) {
            std::uint8_t* row = matte.scanLine(y);
            for (int x = 0; x < matte.width(); ++x) {
                row[x] = row[x] > 128 ? 255 : 0;
            }
        }
        return matte;
    }
    std::atomic<int> calls = 0;
};

// Black with a white band over 0.25 ... 0.5 of the width.
fs::path writeBandMovie(const fs::path& file) {
    MovieSpec spec;
    spec.width = 128;
    spec.height = 96;
    spec.frameCount = 40;
    spec.framesPerSecond = 20;
    spec.picture = [](int) {
        QImage picture(128, 96, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter(&picture).fillRect(32, 0, 32, 96, Qt::white);
        return picture;
    };
    testing::writeMovie(file, spec);
    return file;
}

TEST(CutoutSpanSampler, SpanFromTheMattesCachedOnce) {
    TemporaryDirectory folder;
    const fs::path movie = writeBandMovie(folder / "camera.mp4");
    BrightSegmentation segmentation;
    const auto span = CutoutSpanSampler::span(movie, folder / "cache", segmentation);
    ASSERT_TRUE(span);
    EXPECT_NEAR(span->minX01, 0.25, 1.5 / 128);
    EXPECT_NEAR(span->maxX01, 0.5, 1.5 / 128);
    EXPECT_EQ(segmentation.calls, 16);
    const fs::path cache = CutoutSpanSampler::cacheFile(folder / "cache", movie);
    EXPECT_EQ(cache.filename().string().rfind("cutout-span-v2-", 0), 0u);
    EXPECT_EQ(CutoutSpanSampler::span(movie, folder / "cache", segmentation), span);
    EXPECT_EQ(segmentation.calls, 16);

    // A cached "no person" is a result too; a damaged file is measured again.
    AnalysisCache::write(cache, JSONTree::object());
    EXPECT_FALSE(CutoutSpanSampler::span(movie, folder / "cache", segmentation));
    EXPECT_EQ(segmentation.calls, 16);
    folder.write("cache/" + cache.filename().string(), R"({"span":{"minX01":0.1}})");
    EXPECT_EQ(CutoutSpanSampler::span(movie, folder / "cache", segmentation), span);
    EXPECT_EQ(segmentation.calls, 32);
}

TEST(CutoutSpanSampler, WithoutSegmentationNothingIsMeasuredOrCached) {
    TemporaryDirectory folder;
    const fs::path movie = writeBandMovie(folder / "camera.mp4");
    EXPECT_FALSE(PersonSegmenter::shared().isAvailable());
    EXPECT_FALSE(PersonSegmenter::shared().mask(QImage(8, 8, QImage::Format_RGB32)));
    EXPECT_FALSE(CutoutSpanSampler::span(movie, folder / "cache"));
    EXPECT_FALSE(fs::exists(CutoutSpanSampler::cacheFile(folder / "cache", movie)));
    // A movie that can't be read gives none, and nothing is cached.
    BrightSegmentation segmentation;
    EXPECT_FALSE(CutoutSpanSampler::span(folder / "missing.mp4", folder / "cache", segmentation));
    EXPECT_FALSE(fs::exists(folder / "cache"));
}

TEST(FaceTrackSampler, SamplesTheFirstFrameAfterEachStep) {
    TemporaryDirectory folder;
    // 12 frames per second: a frame every 83.3 ms.
    MovieSpec spec;
    spec.frameCount = 13;
    spec.framesPerSecond = 12;
    spec.picture = [](int) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(128, 128, 128));
        return picture;
    };
    testing::writeMovie(folder / "steps.mp4", spec);
    bool complete = false;
    const std::vector<FaceSample> samples = FaceTrackSampler::frameSamples(folder / "steps.mp4", {}, &complete);
    EXPECT_TRUE(complete);
    const std::vector<double> expected = {0, 250, 1250.0 / 3, 2000.0 / 3, 2500.0 / 3, 1000};
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(samples[i].ms, expected[i], 1e-6);
        EXPECT_FALSE(samples[i].center);
    }

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(FaceTrackSampler::frameSamples(folder / "steps.mp4", stop.get_token()), CancellationError);

    // No video track: an empty list, cached as such.
    testing::writeMovie(folder / "tone.mp4", testing::toneSpec(1));
    EXPECT_FALSE(FaceTrackSampler::path(folder / "tone.mp4", folder / "cache"));
    EXPECT_EQ(FileBytes::read(FaceTrackSampler::cacheFile(folder / "cache", folder / "tone.mp4")), "[]");
    // A movie that can't be read is not cached.
    EXPECT_FALSE(FaceTrackSampler::path(folder / "missing.mp4", folder / "cache"));
    EXPECT_FALSE(fs::exists(FaceTrackSampler::cacheFile(folder / "cache", folder / "missing.mp4")));
}

// The face of a picture that ships with Debian's OpenCV examples.
QImage faceCrop() {
    const QImage photo("/usr/share/doc/opencv-doc/examples/data/messi5.jpg");
    if (photo.isNull()) {
        return {};
    }
    const QImage grey = photo.convertToFormat(QImage::Format_Grayscale8);
    FaceCascade detector;
    const auto faces = detector.faces(grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine(), 1);
    if (faces.empty()) {
        return {};
    }
    const Rect box = faces.front().box;
    const double side = box.width() * grey.width() * 1.8;
    const double cx = box.midX() * grey.width();
    const double cy = (1 - box.midY()) * grey.height();
    return photo.copy(QRect(int(cx - side / 2), int(cy - side / 2), int(side), int(side)));
}

TEST(FaceTrackSampler, FollowsAFaceThatMovesAndSettles) {
    const QImage face = faceCrop();
    ASSERT_FALSE(face.isNull()) << "opencv-doc's messi5.jpg and opencv-data's cascades are needed";
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.framesPerSecond = 10;
    spec.frameCount = 50;
    spec.picture = [&face](int index) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(128, 128, 128));
        // Centred at x 0.3 for two seconds, then at 0.7; y 0.5.
        const int cx = index < 20 ? 96 : 224;
        QPainter(&picture).drawImage(QRect(cx - 60, 60, 120, 120), face);
        return picture;
    };
    testing::writeMovie(folder / "camera.mp4", spec);

    const auto path = FaceTrackSampler::path(folder / "camera.mp4", folder / "cache");
    ASSERT_TRUE(path);
    EXPECT_NEAR(path->initial.x, 0.3, 0.04);
    EXPECT_NEAR(path->initial.y, 0.5, 0.06);
    ASSERT_EQ(path->glides.size(), 1u);
    EXPECT_EQ(path->glides[0].startMs, 2000);
    EXPECT_NEAR(path->glides[0].to.x, 0.7, 0.04);
    const fs::path cache = FaceTrackSampler::cacheFile(folder / "cache", folder / "camera.mp4");
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(cache.filename().string().rfind("face-track-v2-", 0), 0u);
    // From the cache: a marked sample list gives its own path.
    AnalysisCache::write(cache, JSONTree::encode(std::vector<FaceSample>(6, FaceSample{0, Point{0.1, 0.2}})));
    EXPECT_EQ(FaceTrackSampler::path(folder / "camera.mp4", folder / "cache")->initial, (Point{0.1, 0.2}));
}

TEST(FaceTrackWork, OverlappingCallersShareOneRun) {
    std::atomic<int> runs = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const auto work = [&runs, released]() -> FaceTrackWork::Samples {
        ++runs;
        released.wait();
        return std::vector<FaceSample>{{40, Point{0.5, 0.5}}};
    };
    auto first = std::async(std::launch::async, [&] { return FaceTrackWork::shared().samples("shared-key", work); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(runs, 1);
    auto second = std::async(std::launch::async, [&] { return FaceTrackWork::shared().samples("shared-key", work); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
    const auto a = first.get();
    const auto b = second.get();
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    // Once finished, a new call runs the work again.
    EXPECT_EQ(FaceTrackWork::shared().samples("shared-key", work), a);
    EXPECT_EQ(runs, 2);
}

TEST(BackgroundTask, CancellableWaitReturnsAtOnceAndTheWorkGoesOn) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const BackgroundTask<std::optional<int>> task = startBackgroundTask([released]() -> std::optional<int> {
        released.wait();
        return 42;
    });
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(awaitCancellable(task, stopped.get_token()));

    // Stopped while waiting.
    std::stop_source later;
    auto waiting = std::async(std::launch::async, [&] { return awaitCancellable(task, later.get_token()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    later.request_stop();
    EXPECT_FALSE(waiting.get());

    release.set_value();
    EXPECT_EQ(task.get(), 42);
    // The value first, the stop after: the value stands.
    std::stop_source after;
    EXPECT_EQ(awaitCancellable(task, after.get_token()), 42);
    after.request_stop();
}

}  // namespace
}  // namespace tavrin

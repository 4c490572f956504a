#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "ScanningPictures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Scanning/SensitiveScanner.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 20s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// Chunk jobs that find nothing, fail or hold on as a test says, and remember the order they ran in.
class ScriptedChunks final : public ChunkScanner {
public:
    ChunkResult run(const ChunkJob& job, const TextReader&, const FaceDetector&, std::stop_token stop,
                    const Progress& progress) const override {
        {
            const std::lock_guard lock(mutex);
            ran.push_back(job.chunk);
            passes.emplace_back(job.text, job.faces);
        }
        if (failing.contains(job.chunk)) {
            throw SensitiveScanError::decode("chunk " + std::to_string(job.chunk) + " failed");
        }
        if (holding.contains(job.chunk)) {
            progress(0.5);
            progress(0.3);
            const auto end = std::chrono::steady_clock::now() + 20s;
            while (!released && !stop.stop_requested() && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(2ms);
            }
            sawStop = stop.stop_requested();
        }
        ChunkResult result;
        if (job.text) {
            result.text =
                TextChunkData{{TextRead::whole(job.range.startMs, job.range.startMs, Rect(0, 0, 8, 8), {})}, {}, {}};
        }
        if (job.faces) {
            result.tracks = std::vector<FaceTrack>{};
        }
        return result;
    }
    std::vector<int> order() const {
        const std::lock_guard lock(mutex);
        return ran;
    }

    std::set<int> failing;
    std::set<int> holding;
    mutable std::atomic<bool> released = false;
    mutable std::atomic<bool> sawStop = false;
    mutable std::mutex mutex;
    mutable std::vector<int> ran;
    mutable std::vector<std::pair<bool, bool>> passes;
};

ScanSource video(const std::string& key, double durationMs) {
    ScanSource source;
    source.key = key;
    source.url = "/nonexistent/" + key + ".mp4";
    source.spanEndMs = durationMs;
    source.size = Size(1280, 720);
    source.isHost = key == "host";
    return source;
}

AutoMaskSettings textOnly() {
    return AutoMaskSettings(true, false, {}, 8, {});
}

struct ScannerFixture : ::testing::Test {
    TemporaryDirectory folder;
    ScopedEnvironment data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    std::filesystem::path root = folder.path() / "cache" / "sensitive";
    std::shared_ptr<ScriptedChunks> chunks = std::make_shared<ScriptedChunks>();

    std::unique_ptr<SensitiveScanner> scanner(std::vector<ScanSource> sources, AutoMaskSettings settings,
                                              std::shared_ptr<const ChunkScanner> scanning = nullptr) {
        return std::make_unique<SensitiveScanner>(
            std::move(sources), root, std::move(settings), std::make_shared<TesseractTextReader>(),
            std::make_shared<CascadeFaceDetector>(true), scanning ? scanning : chunks);
    }
};

TEST_F(ScannerFixture, RunsThePlayheadChunkThenItsNeighboursThenTheRest) {
    auto scan = scanner({video("host", 8 * 24'000)}, AutoMaskSettings());
    scan->prioritize(5 * 24'000 + 100);
    scan->update(textOnly());
    scan->ensureComplete(std::nullopt);
    EXPECT_EQ(chunks->order(), (std::vector<int>{5, 6, 4, 0, 1, 2, 3, 7}));
    EXPECT_DOUBLE_EQ(scan->progress(), 1);
}

TEST_F(ScannerFixture, WaitedChunksGoFirstAndBothSwitchesOffNeedNothing) {
    auto off = scanner({video("host", 4 * 24'000)}, AutoMaskSettings());
    off->ensureComplete(std::nullopt);
    EXPECT_DOUBLE_EQ(off->progress(), 1);
    EXPECT_TRUE(chunks->order().empty());

    chunks->holding = {0};
    auto scan = scanner({video("host", 4 * 24'000)}, AutoMaskSettings(true, true, {}, 8, {}));
    ASSERT_TRUE(eventually([&] { return chunks->order().size() == 1; }));
    // Chunk 0 holds on; a wait for the range of chunk 3 (its start only touches chunk 2's end) goes before 1.
    std::atomic<bool> registered = false;
    auto waited = std::async(std::launch::async, [&] {
        scan->ensureComplete(std::vector{SensitiveScanner::Range{72'500, 80'000}}, {},
                             [&](double) { registered = true; });
    });
    ASSERT_TRUE(eventually([&] { return registered.load(); }));
    chunks->released = true;
    ASSERT_EQ(waited.wait_for(20s), std::future_status::ready);
    waited.get();
    scan->ensureComplete(std::nullopt);
    EXPECT_EQ(chunks->order(), (std::vector<int>{0, 3, 1, 2}));
    // One job runs both passes of its chunk.
    EXPECT_EQ(chunks->passes[1], std::pair(true, true));
}

TEST_F(ScannerFixture, ProgressWeighsChunksByLengthAndKeepsTheLargestPartialBelowOne) {
    chunks->holding = {1};
    auto scan = scanner({video("host", 36'000)}, textOnly());
    // Chunk 0 done, chunk 1 (12,000 ms) at 0.5 after reporting 0.5 and then 0.3.
    const double expected = (24'000 * 1 + 12'000 * 0.5) / 36'000;
    ASSERT_TRUE(eventually([&] { return std::abs(scan->progress() - expected) < 1e-12; }));
    std::vector<double> seen;
    std::atomic<bool> reported{false};
    auto waited = std::async(std::launch::async, [&] {
        scan->ensureComplete(std::nullopt, {}, [&](double fraction) {
            seen.push_back(fraction);
            reported = true;
        });
    });
    // Released only once the wait has reported where it starts; earlier, the scan could end before the wait began.
    ASSERT_TRUE(eventually([&] { return !chunks->order().empty() && reported.load(); }));
    chunks->released = true;
    ASSERT_EQ(waited.wait_for(20s), std::future_status::ready);
    waited.get();
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.front(), expected, 1e-12);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_DOUBLE_EQ(scan->progress(), 1);
}

TEST_F(ScannerFixture, AFailedChunkFailsTheWaitAndIsScannedAgainWhenWaitedForAgain) {
    chunks->failing = {1, 3};
    auto scan = scanner({video("host", 4 * 24'000)}, textOnly());
    try {
        scan->ensureComplete(std::nullopt);
        FAIL() << "the wait succeeded";
    } catch (const SensitiveScanError& error) {
        EXPECT_EQ(error.errorCase(), SensitiveScanError::Case::decode);
    }
    ASSERT_TRUE(eventually([&] { return chunks->order().size() == 4; }));
    // The first failure by chunk; the whole scan stays short of done.
    EXPECT_EQ(scan->failure()->message(), "chunk 1 failed");
    EXPECT_DOUBLE_EQ(scan->progress(), 0.5);
    EXPECT_DOUBLE_EQ(scan->progress(std::vector{SensitiveScanner::Range{0, 10'000}}), 1);

    chunks->failing = {3};
    // A wait over chunk 1 scans it again; chunk 3 stays failed until a wait needs it, and fails again.
    scan->ensureComplete(std::vector{SensitiveScanner::Range{30'000, 40'000}});
    EXPECT_EQ(scan->failure()->message(), "chunk 3 failed");
    EXPECT_THROW(scan->ensureComplete(std::vector{SensitiveScanner::Range{80'000, 90'000}}), SensitiveScanError);
    EXPECT_EQ(chunks->order().size(), 6U);
    chunks->failing.clear();
    scan->retry();
    scan->ensureComplete(std::nullopt);
    EXPECT_FALSE(scan->failure().has_value());
}

TEST_F(ScannerFixture, StoppingOrCancellingEndsWaitsPromptly) {
    chunks->holding = {0};
    auto scan = scanner({video("host", 24'000)}, textOnly());
    std::stop_source caller;
    auto cancelled = std::async(std::launch::async, [&] { scan->ensureComplete(std::nullopt, caller.get_token()); });
    auto stopped = std::async(std::launch::async, [&] { scan->ensureComplete(std::nullopt); });
    ASSERT_TRUE(eventually([&] { return !chunks->order().empty(); }));
    caller.request_stop();
    ASSERT_EQ(cancelled.wait_for(2s), std::future_status::ready);
    EXPECT_THROW(cancelled.get(), CancellationError);
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);

    const auto start = std::chrono::steady_clock::now();
    scan->stop();
    ASSERT_EQ(stopped.wait_for(2s), std::future_status::ready);
    EXPECT_THROW(stopped.get(), CancellationError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(eventually([&] { return chunks->sawStop.load(); }));
    // The stopped job's outcome is dropped, and a stopped scanner refuses new waits.
    EXPECT_TRUE(scan->evidence("host").text.empty());
    EXPECT_THROW(scan->ensureComplete(std::nullopt), CancellationError);
}

// A picture clip scanned with the real readers; a second scanner over the same cache answers from it.
TEST_F(ScannerFixture, ScansAPictureAndResumesFromItsCacheWithoutReadingAgain) {
    QImage picture(900, 500, QImage::Format_RGB32);
    picture.fill(groundColor(false));
    drawLine(picture, {"DejaVu Sans", 16, false}, "Mail jane.doe@example.com", 30, 60);
    drawFace(picture, 600, 280, 200);
    const std::filesystem::path file = folder.path() / "still.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    ScanSource still = video("still", 10'000);
    still.kind = ScanSource::Kind::image;
    still.isHost = false;
    still.url = file;
    const AutoMaskSettings both(true, true, {}, 8, {});
    const auto stills = std::make_shared<ChunkScan>();

    ScanEvidence first;
    {
        auto scan = scanner({still}, both, stills);
        std::vector<double> seen;
        scan->ensureComplete(std::nullopt, {}, [&](double fraction) { seen.push_back(fraction); });
        EXPECT_EQ(scan->jobsRun(), 1);
        first = scan->evidence("still");
    }
    ASSERT_EQ(first.text.size(), 1U);
    const TextChunkData& text = first.text.at(0);
    ASSERT_EQ(text.reads.size(), 1U);
    EXPECT_EQ(text.reads[0].crop, Rect(0, 0, 900, 500));
    EXPECT_EQ(text.reads[0].changed, std::vector<Rect>{Rect(0, 0, 900, 500)});
    const std::vector<TextLine>& lines = text.reads[0].lines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const TextLine& line) { return line.text == "Mail jane.doe@example.com"; }));
    ASSERT_EQ(first.faces.at(0).size(), 1U);
    const FaceTrack& face = first.faces.at(0)[0];
    EXPECT_EQ(face.startMs, 0);
    EXPECT_EQ(face.endMs, 10'000);
    EXPECT_NEAR(face.keyframes[0].rect.midX(), 600, 30);

    auto again = scanner({still}, both, stills);
    again->ensureComplete(std::nullopt);
    EXPECT_EQ(again->jobsRun(), 0);
    EXPECT_EQ(again->evidence("still").text, first.text);
    EXPECT_EQ(again->evidence("still").faces, first.faces);
}

TEST_F(ScannerFixture, AVideoThatCanNotBeOpenedReportsThatItCouldNotBeChecked) {
    auto scan = scanner({video("host", 30'000)}, textOnly(), std::make_shared<ChunkScan>());
    try {
        scan->ensureComplete(std::nullopt);
        FAIL() << "a video counted as checked";
    } catch (const SensitiveScanError& error) {
        EXPECT_EQ(error.errorCase(), SensitiveScanError::Case::decode);
    }
    EXPECT_TRUE(scan->failure().has_value());
    EXPECT_LT(scan->progress(), 1);
    EXPECT_TRUE(scan->evidence("host").text.empty());
}

TEST(SensitiveScannerVersion, NamesTheCacheAndRuleVersions) {
    EXPECT_EQ(SensitiveScanner::detectionVersion(), "scan13-items7-find1");
}

}  // namespace
}  // namespace tavrin::testing

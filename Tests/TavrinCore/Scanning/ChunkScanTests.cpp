#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QPainter>

#include "ScanningPictures.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Privacy/SensitiveScanError.h"
#include "TavrinCore/Scanning/ChunkScan.h"
#include "TavrinCore/Scanning/SensitiveScanner.h"
#include "TavrinCore/Scanning/SmallFaceSearch.h"
#include "TavrinCore/Scanning/VideoChunkState.h"

namespace tavrin::testing {
namespace {

constexpr int fps = 30;
constexpr double frameMs = 1000.0 / fps;
const TextLook look{"DejaVu Sans", 20, false};
const std::string secret = "Mail jane.doe@example.com";

// Counts the pictures it is asked to read and hands them on to the real reader (or reads nothing).
class CountingReader final : public TextReader {
public:
    explicit CountingReader(bool reads = true) : reads_(reads) {}
    std::vector<TextLine> read(const QImage& picture) const override {
        ++calls;
        sizes.push_back(picture.size());
        return reads_ ? real_.read(picture) : std::vector<TextLine>{};
    }
    mutable std::atomic<int> calls = 0;
    mutable std::vector<QSize> sizes;

private:
    bool reads_;
    TesseractTextReader real_;
};

// Finds no faces, and says whether it was asked.
class NoFaces final : public FaceDetector {
public:
    std::vector<Rect> faces(const QImage&) const override {
        ++calls;
        return {};
    }
    mutable int calls = 0;
};

// A movie of `frames` pictures at 30 frames per second.
void writeScreenMovie(const std::filesystem::path& file, int width, int height, int frames,
                      const std::function<QImage(int)>& picture) {
    MovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frameCount = frames;
    spec.framesPerSecond = fps;
    spec.picture = picture;
    writeMovie(file, spec);
}

ScanSource movieSource(const std::filesystem::path& file, double durationMs) {
    ScanSource source;
    source.key = "host";
    source.url = file;
    source.spanEndMs = durationMs;
    source.isHost = true;
    return source;
}

ChunkJob job(const ScanSource& source, double fromMs, double toMs, bool text, bool faces) {
    return ChunkJob{source, 0, ChunkRange{fromMs, toMs}, text, faces};
}

const TextRead* readWith(const TextChunkData& data, const std::string& text) {
    for (const TextRead& read : data.reads) {
        for (const TextLine& line : read.lines) {
            if (line.text.find(text) != std::string::npos) {
                return &read;
            }
        }
    }
    return nullptr;
}

// A settings screen that holds still; from frame 45 (1500 ms) a line with an e-mail address shows under it.
class StillScreenWithSecret : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TemporaryDirectory();
        writeScreenMovie(file(), 640, 360, 90, [](int index) {
            QImage screen = drawLines(640, 360, look, {"Account settings", "Show hidden files"}).picture;
            if (index >= 45) {
                secretInk = drawLine(screen, look, secret, 24, 260);
            }
            return screen;
        });
    }
    static void TearDownTestSuite() { delete folder; }
    static std::filesystem::path file() { return folder->path() / "screen.mp4"; }

    static inline TemporaryDirectory* folder = nullptr;
    static inline Rect secretInk;
};

TEST_F(StillScreenWithSecret, ReadsTheScreenOnceAndTheNewLineOnceWhenItSettles) {
    const CountingReader reader;
    const NoFaces faces;
    const ScanSource source = movieSource(file(), 3000);
    const ChunkResult result = ChunkScan().run(job(source, 0, 3000, true, false), reader, faces, {}, {});
    ASSERT_TRUE(result.text.has_value());
    EXPECT_FALSE(result.tracks.has_value());
    const TextChunkData& text = *result.text;
    // The whole screen once it settled (120 ms after the first frame), then only the new line's region.
    EXPECT_EQ(reader.calls.load(), 2);
    ASSERT_EQ(text.reads.size(), 2U);
    EXPECT_EQ(text.reads[0].crop, Rect(0, 0, 640, 360));
    EXPECT_NEAR(text.reads[0].ms, 4 * frameMs, 0.01);
    EXPECT_EQ(text.reads[0].sinceMs, 0);
    ASSERT_NE(readWith(text, "Account settings"), nullptr);

    const TextRead* read = readWith(text, "jane.doe@example.com");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read, &text.reads[1]);
    EXPECT_NEAR(read->sinceMs, 1500, 0.01);
    EXPECT_NEAR(read->ms, 1500 + 4 * frameMs, 0.01);
    EXPECT_TRUE(read->crop.contains(secretInk));
    // One tile of margin (32 half-size pixels, 64 frame pixels) around the changed tiles at most.
    EXPECT_LE(read->crop.height(), secretInk.height() + 4 * 64);
    ASSERT_TRUE(read->changedSince.has_value());
    for (const double since : *read->changedSince) {
        EXPECT_NEAR(since, 1500, 0.01);
    }
    const auto line = std::find_if(read->lines.begin(), read->lines.end(),
                                   [](const TextLine& l) { return l.text.find("jane.doe") != std::string::npos; });
    EXPECT_GT(coveredShare(secretInk, line->box), 0.9);
    // The line had not been on screen before: its track starts with its first frame.
    ASSERT_TRUE(read->tracks.has_value());
    const int track = (*read->tracks)[static_cast<std::size_t>(line - read->lines.begin())];
    ASSERT_GE(track, 0);
    EXPECT_NEAR(text.tracks[static_cast<std::size_t>(track)].fromMs, 1500, 0.01);
    EXPECT_TRUE(text.tracks[static_cast<std::size_t>(track)].runsOn);
    EXPECT_EQ(text.tracks[static_cast<std::size_t>(track)].untilMs, 3000);

    // The tile map: the secret's tiles first changed at 1500 ms, the others with the first frame.
    ASSERT_TRUE(text.tiles.has_value());
    EXPECT_EQ(text.tiles->tileWidth, 64);
    EXPECT_EQ(text.tiles->columns, 10);
    EXPECT_EQ(text.tiles->rows, 6);
    EXPECT_EQ(text.tiles->firstChange(Rect(0, 0, 64, 64), 0), 0);
}

TEST_F(StillScreenWithSecret, AChunkAfterTheStartComparesWithItsPreRollFrame) {
    const CountingReader reader(false);
    const NoFaces faces;
    const ScanSource source = movieSource(file(), 3000);
    const ChunkResult result = ChunkScan().run(job(source, 1000, 3000, true, false), reader, faces, {}, {});
    const ChunkTiles& tiles = *result.text->tiles;
    // The frame at 1000 ms only sets the baseline; tiles that never differ from it keep -1.
    EXPECT_FALSE(tiles.firstChange(Rect(0, 0, 640, 100), 0).has_value());
    const std::optional<double> secretChange = tiles.firstChange(secretInk, 0);
    ASSERT_TRUE(secretChange.has_value());
    EXPECT_NEAR(*secretChange, 1500, 0.01);
    // The screen is read once when it settles, then the new line's region; neither read found any text here.
    ASSERT_EQ(result.text->reads.size(), 2U);
    EXPECT_EQ(result.text->reads[0].sinceMs, 1000);
    EXPECT_TRUE(result.text->reads[0].changedSince->empty());
    EXPECT_NEAR(result.text->reads[1].sinceMs, 1500, 0.01);
    EXPECT_TRUE(result.text->reads[1].lines.empty());
    EXPECT_TRUE(result.text->reads[1].tracks->empty());
}

TEST_F(StillScreenWithSecret, ChunksAtTheEndMayHaveNoFramesAndAStoppedScanThrows) {
    const CountingReader reader(false);
    const NoFaces faces;
    const ScanSource source = movieSource(file(), 3000);
    // Only pre-roll frames: the last one is scanned as the frame at the chunk's start.
    const ChunkResult last = ChunkScan().run(job(source, 2990, 3000, true, true), reader, faces, {}, {});
    ASSERT_EQ(last.text->reads.size(), 1U);
    EXPECT_EQ(last.text->reads[0].ms, 2990);
    EXPECT_TRUE(last.tracks->empty());
    // Beyond the track's end there are no frames, and that is no failure.
    const ChunkResult after = ChunkScan().run(job(source, 4000, 28'000, true, true), reader, faces, {}, {});
    EXPECT_TRUE(after.text->reads.empty());
    EXPECT_FALSE(after.text->tiles.has_value());
    EXPECT_TRUE(after.tracks->empty());
    std::stop_source stop;
    stop.request_stop();
    const int readsBefore = reader.calls.load();
    EXPECT_THROW(ChunkScan().run(job(source, 0, 3000, true, false), reader, faces, stop.get_token(), {}),
                 CancellationError);
    EXPECT_EQ(reader.calls.load(), readsBefore);

    try {
        ChunkScan().run(job(movieSource(folder->path() / "missing.mp4", 3000), 0, 3000, true, false), reader, faces,
                        {}, {});
        FAIL() << "a missing movie was scanned";
    } catch (const SensitiveScanError& error) {
        EXPECT_EQ(error.errorCase(), SensitiveScanError::Case::decode);
        EXPECT_NE(std::string(error.what()).find("missing.mp4"), std::string::npos);
    }
}

TEST_F(StillScreenWithSecret, ProgressRisesBelowOne) {
    const CountingReader reader(false);
    const NoFaces faces;
    std::vector<double> seen;
    ChunkScan(0).run(job(movieSource(file(), 3000), 0, 3000, true, false), reader, faces, {},
                     [&](double fraction) { seen.push_back(fraction); });
    ASSERT_GT(seen.size(), 10U);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_LT(seen.back(), 1);
}

// A second scanner over the same cache reads nothing at all.
TEST_F(StillScreenWithSecret, TheScannerStoresChunksSoASecondScanReadsNothing) {
    TemporaryDirectory cache;
    ScopedEnvironment data{"XDG_DATA_HOME", (cache.path() / "data").string()};
    const auto reader = std::make_shared<CountingReader>();
    const AutoMaskSettings textOnly(true, false, {}, 8, {});
    const ScanSource source = movieSource(file(), 3000);
    TextChunkData first;
    {
        SensitiveScanner scanner({source}, cache.path() / "sensitive", textOnly, reader, std::make_shared<NoFaces>(),
                                 std::make_shared<ChunkScan>());
        scanner.ensureComplete(std::nullopt);
        EXPECT_EQ(scanner.jobsRun(), 1);
        first = scanner.evidence("host").text.at(0);
    }
    EXPECT_EQ(reader->calls.load(), 2);
    ASSERT_NE(readWith(first, "jane.doe@example.com"), nullptr);
    SensitiveScanner again({source}, cache.path() / "sensitive", textOnly, reader, std::make_shared<NoFaces>(),
                           std::make_shared<ChunkScan>());
    again.ensureComplete(std::nullopt);
    EXPECT_EQ(again.jobsRun(), 0);
    EXPECT_EQ(reader->calls.load(), 2);
    EXPECT_EQ(again.evidence("host").text.at(0), first);
}

// A page of text that scrolls up by 4 pixels a frame from frame 15 to frame 75; the secret line, one of the page's
// lines, starts below the screen and scrolls into view.
TEST(ChunkScanScrolling, FollowsASecretLineThroughTheScroll) {
    TemporaryDirectory folder;
    const std::filesystem::path file = folder.path() / "scroll.mp4";
    constexpr int speed = 4;
    constexpr int secretTop = 440;  // page pixels, in the place of paragraph line 7; the screen is 360 high
    auto scrolled = [](int index) { return speed * std::clamp(index - 15, 0, 60); };
    writeScreenMovie(file, 640, 360, 90, [&](int index) {
        QImage page(640, 360, QImage::Format_RGB32);
        page.fill(groundColor(false));
        const int offset = scrolled(index);
        for (int k = 0; k < 12; ++k) {
            if (40 + 60 * k != secretTop + 20) {
                drawLine(page, look, "Paragraph line number " + std::to_string(k), 24, 40 + 60 * k - offset);
            }
        }
        drawLine(page, look, secret, 24, secretTop + 20 - offset);
        return page;
    });
    Rect ink;
    {
        QImage probe(640, 600, QImage::Format_RGB32);
        ink = drawLine(probe, look, secret, 24, secretTop + 20);
    }

    const CountingReader reader;
    const NoFaces faces;
    const ChunkResult result = ChunkScan().run(job(movieSource(file, 3000), 0, 3000, true, false), reader, faces, {}, {});
    const TextChunkData& text = *result.text;
    const TextRead* read = readWith(text, "jane.doe");
    ASSERT_NE(read, nullptr);
    const auto line = std::find_if(read->lines.begin(), read->lines.end(),
                                   [](const TextLine& l) { return l.text.find("jane.doe") != std::string::npos; });
    const int id = (*read->tracks)[static_cast<std::size_t>(line - read->lines.begin())];
    ASSERT_GE(id, 0);
    const LineTrack& track = text.tracks[static_cast<std::size_t>(id)];
    // The box plus the track's offset at a time lies where the line was drawn then, within a few pixels, from the
    // moment the line came into view until the scroll ended.
    const int firstVisible = 15 + (secretTop - 360) / speed + 1;
    EXPECT_LE(track.fromMs, (firstVisible + 8) * frameMs);
    for (int index = std::max(firstVisible + 8, static_cast<int>(std::ceil(track.fromMs / frameMs))); index < 90;
         ++index) {
        const double ms = index * frameMs;
        if (ms >= track.untilMs) {
            break;
        }
        const Point offset = track.offset(ms);
        const double expectedTop = ink.minY() - scrolled(index);
        EXPECT_NEAR(line->box.minY() + offset.y, expectedTop, 6) << "frame " << index;
        EXPECT_NEAR(offset.x, 0, 1e-9);
    }
    EXPECT_GT(track.untilMs, 75 * frameMs);
    // Scrolling text is read while it scrolls, but not in every frame.
    EXPECT_LT(reader.calls.load(), 16);
}

// A photo with a face that moves right by 3 pixels a frame.
TEST(ChunkScanFaces, FollowsAMovingFaceWithOneTrack) {
    TemporaryDirectory folder;
    const std::filesystem::path file = folder.path() / "face.mp4";
    auto centre = [](int index) { return Point{220.0 + 3 * index, 200}; };
    writeScreenMovie(file, 640, 400, 60, [&](int index) {
        QImage screen(640, 400, QImage::Format_RGB32);
        screen.fill(groundColor(false));
        drawFace(screen, centre(index).x, centre(index).y, 140);
        return screen;
    });

    const CountingReader reader(false);
    const CascadeFaceDetector detector(true);
    const ChunkResult result =
        ChunkScan().run(job(movieSource(file, 2000), 0, 2000, false, true), reader, detector, {}, {});
    EXPECT_FALSE(result.text.has_value());
    ASSERT_TRUE(result.tracks.has_value());
    ASSERT_EQ(result.tracks->size(), 1U);
    const FaceTrack& track = result.tracks->front();
    EXPECT_EQ(track.startMs, 0);
    EXPECT_EQ(track.endMs, 2000);
    ASSERT_GT(track.keyframes.size(), 30U);
    // Every cover hides the face's eyes, nose and mouth where the face was drawn at that time.
    for (const Keyframe& key : track.keyframes) {
        const Point c = centre(static_cast<int>(std::lround(key.ms / frameMs)));
        const Rect features(c.x - 0.35 * 140, c.y - 0.25 * 182, 0.7 * 140, 0.55 * 182);
        EXPECT_GT(coveredShare(features, key.rect), 0.95) << key.ms;
    }
    EXPECT_EQ(reader.calls.load(), 0);
}

TEST(ChunkHelpers, FaceSquaresOverlapsAndRuns) {
    EXPECT_EQ(ChunkScan::faceRect(Rect(0.1, 0.2, 0.1, 0.2), Size{1000, 500}).size, (Size{150, 150}));
    EXPECT_FALSE(ChunkScan::isFollowed(Rect(0, 0, 10, 10), {}));
    EXPECT_FALSE(ChunkScan::isFollowed(Rect(0, 0, 10, 10), {Rect(10, 0, 10, 10)}));
    EXPECT_TRUE(ChunkScan::isFollowed(Rect(0, 0, 10, 10), {Rect(9, 0, 100, 100)}));  // a tenth of the smaller
    EXPECT_FALSE(ChunkScan::isFollowed(Rect(0, 0, 10, 10), {Rect(9.5, 0, 100, 100)}));

    const TileGrid grid(128, 64, 32);  // 4 × 2
    const auto runs = VideoChunkState::runs({0, 1, 2, 3, 4, 6}, grid);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_EQ(runs[0].rect, Rect(0, 0, 128, 32));
    EXPECT_EQ(runs[1].tiles, std::vector<int>{4});
    EXPECT_EQ(runs[2].rect, Rect(64, 32, 32, 32));
}

TEST(ChunkHelpers, ReadTextGivesBoxesInThePicturesOwnPixels) {
    QImage picture(320, 60, QImage::Format_RGB32);
    picture.fill(groundColor(false));
    const Rect ink = drawLine(picture, look, "Token 12345", 10, 38);
    const std::vector<TextLine> lines = ChunkScan::readText(picture, TesseractTextReader());
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_GT(coveredShare(ink, lines[0].box), 0.9);
    EXPECT_LT(lines[0].box.width(), ink.width() + 10);
}

// The state's per-frame rules with still pictures.
TEST(VideoChunkStateRules, FirstFramesIntervalsAndFormats) {
    const CountingReader reader(false);
    const NoFaces faces;
    ChunkJob chunk{ScanSource{}, 0, ChunkRange{0, 24'000}, true, false};
    VideoChunkState state(chunk, reader, faces);
    QImage screen = drawLines(200, 100, look, {"abc"}).picture;
    state.frame(std::make_shared<StillPicture>(screen), 0);
    EXPECT_TRUE(state.step().changed.empty());
    EXPECT_EQ(state.firstChange(), std::vector<double>(8, 0));
    state.frame(std::make_shared<StillPicture>(screen), 5000);
    EXPECT_EQ(state.frameMs(), 1000);
    state.frame(std::make_shared<StillPicture>(screen), 5000);
    EXPECT_EQ(state.frameMs(), 1);
    // The whole screen settled: read once, even though nothing was found on it.
    EXPECT_EQ(reader.calls.load(), 1);
    ASSERT_EQ(state.reads().size(), 1U);
    EXPECT_TRUE(state.reads()[0].lines.empty());

    VideoChunkState thin(chunk, reader, faces);
    QImage three(3, 40, QImage::Format_RGB32);
    three.fill(Qt::white);
    StillPicture threePixels(three);
    EXPECT_EQ(thin.halfSize(threePixels).size(), QSize(1, 20));
    StillPicture rgb(QImage(40, 40, QImage::Format_RGB888));
    try {
        thin.halfSize(rgb);
        FAIL() << "a frame of another format was halved";
    } catch (const SensitiveScanError& error) {
        EXPECT_EQ(std::string(error.what()), "unexpected frame format");
    }
}

}  // namespace
}  // namespace tavrin::testing

namespace tavrin::testing {
namespace {

// Answers one face, the region itself, for every region it is asked about; counts the regions.
class RegionFaces final : public FaceDetector {
public:
    std::vector<Rect> faces(const QImage&) const override { return {}; }
    std::vector<std::vector<Rect>> faces(const QImage&, const std::vector<Rect>& regions) const override {
        asked += static_cast<int>(regions.size());
        std::vector<std::vector<Rect>> lists;
        for (const Rect& region : regions) {
            lists.push_back({region});
        }
        return lists;
    }
    bool findsOnlyPictures() const override { return true; }
    mutable int asked = 0;
};

TEST(SmallFaceSearch, SearchesATileAgainOnlyWhenItsContentChanged) {
    const QImage frame(1920, 1080, QImage::Format_RGB32);
    auto picture = [&]() -> const QImage& { return frame; };
    const TileGrid grid(960, 540, 32);
    std::vector<TileSignature> signatures(static_cast<std::size_t>(grid.count()));
    const RegionFaces detector;
    SmallFaceSearch search;
    EXPECT_EQ(search.faces(1920, 1080, picture, signatures, grid, detector, {}).size(), 45U);
    EXPECT_EQ(search.tiles.size(), 45U);
    EXPECT_EQ(search.tiles[1], Rect(190, 0, 400, 400));
    EXPECT_EQ(search.tiles[44], Rect(1520, 680, 400, 400));
    EXPECT_EQ(detector.asked, 45);
    // Nothing changed: the faces come from memory.
    EXPECT_EQ(search.faces(1920, 1080, picture, signatures, grid, detector, {}).size(), 45U);
    EXPECT_EQ(detector.asked, 45);
    // Grid tile 0 changed by 7: only the search tile over it is searched again.
    signatures[0].blocks[3] = 7;
    search.faces(1920, 1080, picture, signatures, grid, detector, {});
    EXPECT_EQ(detector.asked, 46);
    // Without picture content under a due tile it is settled without a search.
    signatures[0].blocks[3] = 0;
    search.faces(1920, 1080, picture, signatures, grid, detector, [](int) { return false; });
    EXPECT_EQ(detector.asked, 46);
    EXPECT_EQ(search.skipped, 1);
    // A signature count that does not fit the grid finds nothing; a new frame size searches everything again.
    EXPECT_TRUE(search.faces(1920, 1080, picture, {}, grid, detector, {}).empty());
    search.faces(1280, 720, picture, signatures, grid, detector, {});
    EXPECT_EQ(search.tiles.size(), CascadeFaceDetector::tiles(1280, 720, 400).size());
    EXPECT_EQ(detector.asked, 46 + static_cast<int>(search.tiles.size()));
}

}  // namespace
}  // namespace tavrin::testing

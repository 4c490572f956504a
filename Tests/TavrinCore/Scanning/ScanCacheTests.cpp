#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Scanning/ScanCache.h"
#include "TavrinCore/Scanning/ScanSource.h"

namespace tavrin::testing {
namespace {

// Every test keeps its key in a data folder of its own.
class ScanCacheTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    ScopedEnvironment data{"XDG_DATA_HOME", (folder.path() / "data").string()};
    std::filesystem::path root = folder.path() / "cache" / "sensitive";

    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777U;
    }
    // A record as a writer of another version or range would leave it, sealed under the user's key.
    void writeRaw(const std::filesystem::path& file, const std::string& json) const {
        std::filesystem::create_directories(file.parent_path());
        AtomicFile::writeOwnerOnly(file, ScanCacheKey::seal(json, ScanCacheKey::load()));
    }
};

TextChunkData sample() {
    TextLine line{"jane.doe@example.com", Rect(10, 20, 200, 16), std::vector<Rect>{Rect(10, 20, 10, 16)}};
    TextRead read = TextRead::whole(0, 0, Rect(0, 0, 1280, 720), {line});
    read.tile = 32;
    read.tracks = std::vector<int>{0};
    LineTrack track{Rect(10, 20, 200, 16), 0, 1000, true, {0, 500}, {0, 0}, {0, -12.5}};
    ChunkTiles tiles{32, 32, 2, 1, {-1, 0.1 + 0.2}};
    return TextChunkData{{read}, {track}, tiles};
}

TEST_F(ScanCacheTest, StoresChunksSealedForTheOwnerAloneAndReadsThemBack) {
    const ScanCache cache(root, "host");
    const ChunkRange range{24'000, 48'000};
    cache.write(sample(), 1, range);
    const std::vector<FaceTrack> faces = {FaceTrack{24'000, 25'000, {Keyframe{24'000, Rect(1, 2, 3, 4), true}}}};
    cache.write(faces, 12, range);

    EXPECT_EQ(cache.textPath(1), root / "host" / "chunk-1-text.json");
    EXPECT_EQ(cache.facesPath(12), root / "host" / "chunk-12-faces.json");
    EXPECT_EQ(cache.text(1, range), sample());
    EXPECT_EQ(cache.faces(12, range), faces);

    // Nothing read off the screen is on disk in the clear, and only the owner may read the files and the key.
    const std::string bytes = FileBytes::read(cache.textPath(1)).value();
    EXPECT_EQ(bytes.find("jane.doe"), std::string::npos);
    EXPECT_EQ(bytes.find("reads"), std::string::npos);
    EXPECT_EQ(mode(cache.textPath(1)), 0600U);
    EXPECT_EQ(mode(cache.facesPath(12)), 0600U);
    EXPECT_EQ(ScanCacheKey::path(), folder.path() / "data" / "Tavrin" / "scan-cache.key");
    EXPECT_EQ(mode(ScanCacheKey::path()), 0600U);

    // Writing again replaces the chunk's file.
    TextChunkData second = sample();
    second.reads[0].ms = 30'000;
    cache.write(second, 1, range);
    EXPECT_EQ(cache.text(1, range), second);
}

TEST_F(ScanCacheTest, IgnoresRecordsOfAnotherVersionRangeOrKeyAndChangedBytes) {
    const ScanCache cache(root, "host");
    const ChunkRange range{0, 24'000};
    cache.write(sample(), 0, range);
    EXPECT_FALSE(cache.text(0, {0, 24'000.000001}).has_value());
    EXPECT_FALSE(cache.text(0, {0.000001, 24'000}).has_value());
    EXPECT_FALSE(cache.faces(0, range).has_value());

    const std::string base = R"("startMs":0,"endMs":24000,"reads":[)";
    const std::string read = R"({"ms":5,"sinceMs":1,"crop":[[0,0],[10,10]],"lines":[],"lastChangeMs":2,"changed":[]})";
    writeRaw(cache.textPath(2), "{\"version\":12," + base + read + "]}");
    EXPECT_FALSE(cache.text(2, range).has_value());
    // Without "tracks" and "tiles", with a key no record knows: read with an empty track list.
    writeRaw(cache.textPath(3), "{\"version\":13,\"extra\":true," + base + read + "]}");
    const std::optional<TextChunkData> loose = cache.text(3, range);
    ASSERT_TRUE(loose.has_value());
    EXPECT_TRUE(loose->tracks.empty());
    EXPECT_FALSE(loose->tiles.has_value());
    EXPECT_EQ(loose->reads[0].lastChangeMs, 2);
    EXPECT_FALSE(loose->reads[0].tile.has_value());
    // A read without "lastChangeMs" makes the whole file unreadable.
    writeRaw(cache.textPath(4),
             "{\"version\":13," + base + R"({"ms":5,"sinceMs":1,"crop":[[0,0],[10,10]],"lines":[],"changed":[]}]})");
    EXPECT_FALSE(cache.text(4, range).has_value());

    // A changed byte, or a file sealed under another key, opens to nothing.
    std::string bytes = FileBytes::read(cache.textPath(0)).value();
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    AtomicFile::writeOwnerOnly(cache.textPath(0), bytes);
    EXPECT_FALSE(cache.text(0, range).has_value());
    AtomicFile::writeOwnerOnly(cache.textPath(0), ScanCacheKey::seal("{}", std::string(32, 'k')));
    EXPECT_FALSE(cache.text(0, range).has_value());
}

TEST(ScanCacheSourceKey, HashesPathSizeAndModificationTime) {
    TemporaryDirectory folder;
    EXPECT_EQ(ScanCache::sourceKeyText("clips/a.mov", folder.path() / "missing.mov"), "clips/a.mov|-1|0.0");
    EXPECT_EQ(ScanCache::sourceKey("clips/a.mov", folder.path() / "missing.mov"),
              ProjectDocument::stableHash("clips/a.mov|-1|0.0"));
    folder.write("a.mov", "12345");
    const std::filesystem::path file = folder.path() / "a.mov";
    const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000)));
    std::filesystem::last_write_time(file, when);
    EXPECT_EQ(ScanCache::sourceKeyText("a.mov", file), "a.mov|5|1700000000.0");
}

TEST(ScanRecords, LineTrackOffsetsStepAtSamples) {
    const LineTrack track{Rect(), 0, 1000, false, {100, 200}, {1, 2}, {10, 20}};
    EXPECT_EQ(track.offset(50), Point(1, 10));
    EXPECT_EQ(track.offset(100), Point(1, 10));
    EXPECT_EQ(track.offset(150), Point(1, 10));
    EXPECT_EQ(track.offset(200), Point(2, 20));
    EXPECT_EQ(track.offset(500), Point(2, 20));
    EXPECT_EQ(LineTrack{}.offset(5), Point(0, 0));
}

TEST(ScanRecords, FirstChangeUnderARectangle) {
    // Two columns and two rows of 32-pixel tiles.
    const ChunkTiles tiles{32, 32, 2, 2, {300, -1, 120, -1}};
    EXPECT_EQ(tiles.firstChange(Rect(0, 0, 10, 64), 7), 120);
    EXPECT_EQ(tiles.firstChange(Rect(40, 0, 10, 64), 7), std::nullopt);
    // Ending exactly on a border stays in the first column; reaching past the grid is clamped.
    EXPECT_EQ(tiles.firstChange(Rect(0, 0, 32, 10), 7), 300);
    EXPECT_EQ(tiles.firstChange(Rect(33, 33, 500, 500), 7), std::nullopt);
    EXPECT_EQ((ChunkTiles{32, 32, 0, 2, {}}.firstChange(Rect(0, 0, 1, 1), 7)), 7);
}

TEST(ScanSources, ChunksCoverTheSourceIn24SecondSteps) {
    ScanSource clip;
    clip.spanStartMs = 60'000;
    clip.spanEndMs = 90'000;
    EXPECT_EQ(clip.chunkCount(), 2);
    EXPECT_EQ(clip.chunkRange(0), (ChunkRange{0, 24'000}));
    EXPECT_EQ(clip.chunkRange(1), (ChunkRange{24'000, 30'000}));
    ScanSource empty;
    EXPECT_EQ(empty.chunkCount(), 1);
    EXPECT_EQ(empty.chunkRange(0), (ChunkRange{0, 0}));
    ScanSource image = clip;
    image.kind = ScanSource::Kind::image;
    EXPECT_EQ(image.chunkCount(), 1);
    EXPECT_EQ(image.chunkRange(0), (ChunkRange{0, 30'000}));
    ScanSource keyed = clip;
    keyed.keys = {KeyEvent{"keyDown", "a", 5, {}, {}, {}}};
    keyed.keysOriginMs = 3;
    EXPECT_EQ(keyed, clip);
    keyed.size = Size(1, 1);
    EXPECT_NE(keyed, clip);
}

TEST_F(ScanCacheTest, SourcesOfAProjectAreTheHostAndThePreparedClips) {
    const std::filesystem::path package = ProjectPackageBuilder(folder.path() / "p.tavrin")
                                              .screen(50'000)
                                              .keys({KeyEvent{"keyDown", "x", 1'000, {}, {}, {}}})
                                              .file("clips/still.png", "not really a picture")
                                              .payload(ProjectPackageBuilder::ownPayload())
                                              .build();
    ProjectDocument document = ProjectDocument::open(package);
    document.sources = {
        ClipSource("c1", ClipSource::Kind::image, "clips/still.png", "still", 50'000, 10'000, ClipFit::fit),
        ClipSource("c2", ClipSource::Kind::video, "clips/gone.mov", "gone", 60'000, 5'000, ClipFit::fit)};
    ProjectMedia media;
    media.videoPath = package / "recording" / "screen.mp4";
    media.videoSize = Size(1920, 1080);
    media.sources.emplace("c1", SourceMedia(SourceMedia::Image{package / "clips/still.png", Size(640, 480)}));

    const std::vector<ScanSource> sources = ScanSources::of(document, media);
    ASSERT_EQ(sources.size(), 2U);
    const ScanSource& host = sources[0];
    EXPECT_EQ(host.key, "host");
    EXPECT_TRUE(host.isHost);
    EXPECT_EQ(host.spanEndMs, 50'000);
    EXPECT_EQ(host.chunkCount(), 3);
    ASSERT_EQ(host.keys.size(), 1U);
    EXPECT_EQ(host.keysOriginMs, ProjectPackageBuilder::processStartMs);
    const ScanSource& still = sources[1];
    EXPECT_EQ(still.kind, ScanSource::Kind::image);
    EXPECT_EQ(still.clipID, "c1");
    EXPECT_EQ(still.spanStartMs, 50'000);
    EXPECT_EQ(still.spanEndMs, 60'000);
    EXPECT_EQ(still.key, ScanCache::sourceKey("clips/still.png", package / "clips/still.png"));

    // Loading finds what was stored for exactly the chunks' ranges.
    ScanCache(root, "host").write(sample(), 2, {48'000, 50'000});
    ScanCache(root, "host").write(sample(), 1, {24'000, 50'000});
    const ScanEvidence evidence = ScanSources::loadCache(host, root);
    EXPECT_EQ(evidence.text.size(), 1U);
    EXPECT_TRUE(evidence.text.contains(2));
    EXPECT_TRUE(evidence.faces.empty());
}

}  // namespace
}  // namespace tavrin::testing

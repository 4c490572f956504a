#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Scanning/ScanRecords.h"

namespace tavrin {

// A chunk's source-local half-open time range in milliseconds.
struct ChunkRange {
    double startMs = 0;
    double endMs = 0;
    bool operator==(const ChunkRange&) const = default;
};

// The scan results of one source, kept between runs: one file per chunk and pass in the source's folder of the
// project's cache. What was read off the screen may be secret, so every file is sealed (XSalsa20-Poly1305 under
// a per-user key, see ScanCacheKey) and readable by its owner alone.
class ScanCache {
public:
    static constexpr int version = 13;

    // The stored text results of a chunk.
    struct TextChunk {
        int version = 0;
        double startMs = 0;
        double endMs = 0;
        std::vector<TextRead> reads;
        std::optional<std::vector<LineTrack>> tracks;
        std::optional<ChunkTiles> tiles;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("version", self.version);
            visit("startMs", self.startMs);
            visit("endMs", self.endMs);
            visit("reads", self.reads);
            visit("tracks", self.tracks);
            visit("tiles", self.tiles);
        }
        TAVRIN_JSON_FIELDS(TextChunk)
    };

    // The stored face results of a chunk.
    struct FaceChunk {
        int version = 0;
        double startMs = 0;
        double endMs = 0;
        std::vector<FaceTrack> tracks;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("version", self.version);
            visit("startMs", self.startMs);
            visit("endMs", self.endMs);
            visit("tracks", self.tracks);
        }
        TAVRIN_JSON_FIELDS(FaceChunk)
    };

    ScanCache(const std::filesystem::path& root, std::string_view sourceKey) : directory_(root / sourceKey) {}

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path textPath(int chunk) const;
    std::filesystem::path facesPath(int chunk) const;

    // The stored results of a chunk; absent when the file is missing, can't be opened or decoded, or was written
    // for another version or range.
    std::optional<TextChunkData> text(int chunk, ChunkRange range) const;
    std::optional<std::vector<FaceTrack>> faces(int chunk, ChunkRange range) const;

    // Store a chunk's results, replacing the file atomically. Throw TavrinError on failure.
    void write(const TextChunkData& text, int chunk, ChunkRange range) const;
    void write(const std::vector<FaceTrack>& faces, int chunk, ChunkRange range) const;

    // The key of a source's folder: the stable hash of the path text, the file's size and its modification time.
    static std::string sourceKey(std::string_view path, const std::filesystem::path& file);
    // The text that sourceKey hashes.
    static std::string sourceKeyText(std::string_view path, const std::filesystem::path& file);

private:
    std::filesystem::path directory_;
};

// The per-user key that seals scan caches: 32 random bytes in a file readable by its owner alone in Tavrin's data
// folder, made on first use.
namespace ScanCacheKey {

std::filesystem::path path();
// Throws TavrinError when the key can't be read or made.
std::string load();

// Seals bytes with a fresh nonce (the nonce, then the box); opens them again, absent when the key does not fit or
// the bytes were changed.
std::string seal(std::string_view plain, std::string_view key);
std::optional<std::string> open(std::string_view sealed, std::string_view key);

}  // namespace ScanCacheKey

}  // namespace tavrin

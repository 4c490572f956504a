#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Scanning/ScanCache.h"
#include "TavrinCore/Scanning/ScanRecords.h"

namespace tavrin {

class ProjectDocument;
struct ProjectMedia;

// One source of a project that the scanner reads: the host recording (key "host") or an imported clip.
struct ScanSource {
    enum class Kind { video, image };

    static constexpr double chunkMs = 24'000;

    std::string key;
    std::filesystem::path url;
    Kind kind = Kind::video;
    // The closed range the source occupies on the project's source time axis.
    double spanStartMs = 0;
    double spanEndMs = 0;
    Size size;
    bool isHost = false;
    std::optional<std::string> clipID;
    // The key events recorded with the host recording; empty for clips.
    std::vector<KeyEvent> keys;
    // The recorder's process time at source-local time 0 of the host recording.
    double keysOriginMs = 0;
    AffineTransform transform;

    double durationMs() const { return spanEndMs - spanStartMs; }
    int chunkCount() const;
    // The source-local half-open range of a chunk, the range its cache records carry.
    ChunkRange chunkRange(int chunk) const;

    // Key events take no part.
    bool operator==(const ScanSource& other) const;
};

// What is known of one source, per chunk; a chunk missing from a map has not been analysed for that pass.
struct ScanEvidence {
    std::map<int, TextChunkData> text;
    std::map<int, std::vector<FaceTrack>> faces;
};

namespace ScanSources {

// The scan sources of a project, host first, then each clip whose media was prepared, in document order.
std::vector<ScanSource> of(const ProjectDocument& document, const ProjectMedia& media);
// The evidence earlier scans left in the cache under the root; chunks without a usable record have none.
ScanEvidence loadCache(const ScanSource& source, const std::filesystem::path& root);

}  // namespace ScanSources

}  // namespace tavrin

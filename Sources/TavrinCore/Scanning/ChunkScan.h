#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "TavrinCore/Scanning/FaceDetector.h"
#include "TavrinCore/Scanning/ScanRecords.h"
#include "TavrinCore/Scanning/ScanSource.h"
#include "TavrinCore/Scanning/TextReader.h"

namespace tavrin {

// One chunk of one source to analyse, with the passes to run.
struct ChunkJob {
    ScanSource source;
    int chunk = 0;
    ChunkRange range;
    bool text = false;
    bool faces = false;
};

// What a chunk job found: text results when it ran the text pass, face tracks when it ran the face pass.
struct ChunkResult {
    std::optional<TextChunkData> text;
    std::optional<std::vector<FaceTrack>> tracks;
};

// Analyses one chunk. The scanner drives it one job at a time on its worker; it reports the fraction done
// (0 to 1) now and then, stops early when asked (the result is then dropped), and throws SensitiveScanError
// when the chunk can't be analysed.
class ChunkScanner {
public:
    using Progress = std::function<void(double fraction)>;
    virtual ~ChunkScanner() = default;
    virtual ChunkResult run(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector,
                            std::stop_token stop, const Progress& progress) const = 0;
};

// Analyses still pictures: the whole picture is read once and searched for faces once, and what it shows lasts
// the chunk's whole range. Video chunks fail with a decode error saying that video analysis is unavailable, so
// that their covers are reported missing rather than empty.
class StillChunkScanner final : public ChunkScanner {
public:
    ChunkResult run(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector, std::stop_token stop,
                    const Progress& progress) const override;
};

}  // namespace tavrin

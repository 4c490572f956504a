#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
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

// Analyses the chunks of movies and pictures. A movie chunk is decoded frame by frame in order, from 200 ms before
// its start, and every frame goes through a VideoChunkState; a picture is read once and searched for faces once,
// and what it shows lasts the chunk's whole range.
class ChunkScan final : public ChunkScanner {
public:
    static constexpr double preRollMs = 200;

    explicit ChunkScan(double progressEverySeconds = 0.25) : progressEverySeconds_(progressEverySeconds) {}

    // Throws SensitiveScanError, or CancellationError when stopped while decoding.
    ChunkResult run(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector, std::stop_token stop,
                    const Progress& progress) const override;
    ChunkResult video(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector,
                      std::stop_token stop, const Progress& progress) const;
    static ChunkResult image(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector);

    // The lines of a picture read after OCR preparation, in the picture's pixels. Reader errors that are not
    // SensitiveScanError become its vision case.
    static std::vector<TextLine> readText(const QImage& picture, const TextReader& reader);
    // The square covering a face box (normalised, origin bottom left) of a frame, in its pixels (origin top left).
    static Rect faceRect(const Rect& face, Size frame);
    // Whether a rectangle overlaps one of a list enough to be the same thing.
    static bool isFollowed(const Rect& box, const std::vector<Rect>& among);

private:
    double progressEverySeconds_;
};

}  // namespace tavrin

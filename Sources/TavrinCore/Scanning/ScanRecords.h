#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Privacy/Keyframe.h"
#include "TavrinCore/Privacy/TextLine.h"

namespace tavrin {

// One reading of text in one region of one frame. Rectangles are in pixels of the full frame (origin top left),
// times are source-local milliseconds.
struct TextRead {
    double ms = 0;
    double sinceMs = 0;
    Rect crop;
    std::vector<TextLine> lines;
    double lastChangeMs = 0;
    // The parts of the region that changed; the whole crop when nothing finer is known.
    std::vector<Rect> changed;
    std::optional<double> tile;
    std::optional<std::vector<double>> changedSince;
    std::optional<std::vector<double>> changedLast;
    // Per line, the index of the line track that follows it in its chunk.
    std::optional<std::vector<int>> tracks;

    // A read whose last change is its since time and whose one changed part is its crop.
    static TextRead whole(double ms, double sinceMs, Rect crop, std::vector<TextLine> lines);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("ms", self.ms);
        visit("sinceMs", self.sinceMs);
        visit("crop", self.crop);
        visit("lines", self.lines);
        visit("lastChangeMs", self.lastChangeMs);
        visit("changed", self.changed);
        visit("tile", self.tile);
        visit("changedSince", self.changedSince);
        visit("changedLast", self.changedLast);
        visit("tracks", self.tracks);
    }
    TAVRIN_JSON_FIELDS(TextRead)
    bool operator==(const TextRead&) const = default;
};

// One text line followed through a chunk: its box when the track started and its offsets at sample times.
struct LineTrack {
    Rect box;
    double fromMs = 0;
    double untilMs = 0;
    bool runsOn = false;
    std::vector<double> ms;
    std::vector<double> dx;
    std::vector<double> dy;

    // The offset in effect at a time: the last sample at or before it, else the first; (0, 0) without samples.
    Point offset(double atMs) const;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("box", self.box);
        visit("fromMs", self.fromMs);
        visit("untilMs", self.untilMs);
        visit("runsOn", self.runsOn);
        visit("ms", self.ms);
        visit("dx", self.dx);
        visit("dy", self.dy);
    }
    TAVRIN_JSON_FIELDS(LineTrack)
    bool operator==(const LineTrack&) const = default;
};

// When each screen tile first changed within a chunk; a negative time means it did not change.
struct ChunkTiles {
    double tileWidth = 0;
    double tileHeight = 0;
    int columns = 0;
    int rows = 0;
    std::vector<double> firstChangeMs;

    // The earliest first change of the tiles under a rectangle (frame pixels); unknownMs for a grid without
    // tiles; absent when none of them changed.
    std::optional<double> firstChange(const Rect& under, double unknownMs) const;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("tileWidth", self.tileWidth);
        visit("tileHeight", self.tileHeight);
        visit("columns", self.columns);
        visit("rows", self.rows);
        visit("firstChangeMs", self.firstChangeMs);
    }
    TAVRIN_JSON_FIELDS(ChunkTiles)
    bool operator==(const ChunkTiles&) const = default;
};

// The text results of one chunk.
struct TextChunkData {
    std::vector<TextRead> reads;
    std::vector<LineTrack> tracks;
    std::optional<ChunkTiles> tiles;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("reads", self.reads);
        visit("tracks", self.tracks);
        visit("tiles", self.tiles);
    }
    TAVRIN_JSON_FIELDS(TextChunkData)
    bool operator==(const TextChunkData&) const = default;
};

// One face followed through a chunk.
struct FaceTrack {
    double startMs = 0;
    double endMs = 0;
    std::vector<Keyframe> keyframes;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("startMs", self.startMs);
        visit("endMs", self.endMs);
        visit("keyframes", self.keyframes);
    }
    TAVRIN_JSON_FIELDS(FaceTrack)
    bool operator==(const FaceTrack&) const = default;
};

}  // namespace tavrin

#pragma once

#include <filesystem>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaTime.h"

namespace tavrin {

// One piece of a composition track: a stretch of a file's track played over a stretch of the composition's
// time line (faster or slower when the two lengths differ), or an empty stretch that plays nothing.
struct CompositionSegment {
    // Empty for an empty segment.
    std::filesystem::path file;
    // The stream index of the source track in the file.
    int trackIndex = -1;
    MediaTimeRange source;
    MediaTimeRange target;

    bool isEmpty() const { return file.empty(); }
    // The source time played at a composition time inside the target, exactly.
    MediaTime sourceTime(const MediaTime& compositionTime) const;

    bool operator==(const CompositionSegment&) const = default;
};

// A track of a composition: segments laid end to end from time zero, without gaps (a gap is an empty segment).
class CompositionTrack {
public:
    CompositionTrack(int trackID, MediaType type) : trackID_(trackID), type_(type) {}

    int trackID() const { return trackID_; }
    MediaType type() const { return type_; }
    const std::vector<CompositionSegment>& segments() const { return segments_; }
    // How the track's stored pictures are turned for display.
    AffineTransform preferredTransform;

    // Zero to the end of the last segment; an empty range at zero without segments.
    MediaTimeRange timeRange() const;
    MediaTime end() const;

    // Inserts the source range of a file's track at a time: what lies at and after that time moves later by the
    // range's length; a time past the end is reached with an empty segment first. An empty range inserts
    // nothing. Throws MediaError for an invalid range or time, or a negative time or length.
    void insert(const MediaTrack& source, const MediaTimeRange& sourceRange, const MediaTime& at);
    // Inserts an empty stretch; what lies at and after its start moves later.
    void insertEmpty(const MediaTimeRange& range);
    // Stretches or squeezes what the range covers to a new length, each segment in proportion; what follows
    // moves with the range's end. The range is clipped to the track; an empty range changes nothing.
    void scale(const MediaTimeRange& range, const MediaTime& duration);
    // Removes what the range covers; what follows moves earlier.
    void remove(const MediaTimeRange& range);

    // The segment that plays at a time, or null outside the track.
    const CompositionSegment* segmentAt(const MediaTime& time) const;
    // Index of that segment, or -1.
    int segmentIndexAt(const MediaTime& time) const;

    bool operator==(const CompositionTrack&) const = default;

private:
    // Splits the segment that holds the time so that a segment starts exactly there; gives that segment's index
    // (segments().size() at or past the end).
    std::size_t splitAt(const MediaTime& time);
    void shift(std::size_t from, const MediaTime& offset);

    int trackID_;
    MediaType type_;
    std::vector<CompositionSegment> segments_;
};

// An edit list over media files: tracks of segments that players and readers follow. Making one reads no frames.
class Composition {
public:
    // Adds an empty track and gives its identifier (1, 2, ... in the order of adding, never reused).
    int addTrack(MediaType type);
    void removeTrack(int trackID);
    // Null when there is no such track. Pointers stay valid until a track is added or removed.
    CompositionTrack* track(int trackID);
    const CompositionTrack* track(int trackID) const;
    const std::vector<CompositionTrack>& tracks() const { return tracks_; }
    std::vector<const CompositionTrack*> tracks(MediaType type) const;
    // The end of the longest track.
    MediaTime duration() const;

    bool operator==(const Composition&) const = default;

private:
    std::vector<CompositionTrack> tracks_;
    int nextTrackID_ = 1;
};

}  // namespace tavrin

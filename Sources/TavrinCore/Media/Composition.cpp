#include "TavrinCore/Media/Composition.h"

#include <algorithm>

#include "TavrinCore/Media/MediaError.h"

namespace tavrin {

namespace {

bool isUsable(const MediaTime& time) { return time.isValid() && time >= MediaTime::zero(); }

}  // namespace

MediaTime CompositionSegment::sourceTime(const MediaTime& compositionTime) const {
    const MediaTime offset = compositionTime - target.start;
    if (source.duration == target.duration || target.duration == MediaTime::zero()) {
        return source.start + offset;
    }
    return source.start + offset.timesRatio(source.duration, target.duration);
}

MediaTime CompositionTrack::end() const {
    return segments_.empty() ? MediaTime::zero() : segments_.back().target.end();
}

MediaTimeRange CompositionTrack::timeRange() const { return {MediaTime::zero(), end()}; }

int CompositionTrack::segmentIndexAt(const MediaTime& time) const {
    if (segments_.empty() || time < MediaTime::zero() || !(time < end())) {
        return -1;
    }
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), time,
                                        [](const MediaTime& t, const CompositionSegment& s) { return t < s.target.start; });
    return static_cast<int>(after - segments_.begin()) - 1;
}

const CompositionSegment* CompositionTrack::segmentAt(const MediaTime& time) const {
    const int index = segmentIndexAt(time);
    return index < 0 ? nullptr : &segments_[static_cast<std::size_t>(index)];
}

std::size_t CompositionTrack::splitAt(const MediaTime& time) {
    const int found = segmentIndexAt(time);
    if (found < 0) {
        return time <= MediaTime::zero() ? 0 : segments_.size();
    }
    const auto index = static_cast<std::size_t>(found);
    CompositionSegment& segment = segments_[index];
    if (segment.target.start == time) {
        return index;
    }
    CompositionSegment tail = segment;
    const MediaTime sourceSplit = segment.isEmpty() ? time : segment.sourceTime(time);
    tail.target = MediaTimeRange::fromTo(time, segment.target.end());
    segment.target = MediaTimeRange::fromTo(segment.target.start, time);
    if (!segment.isEmpty()) {
        tail.source = MediaTimeRange::fromTo(sourceSplit, segment.source.end());
        segment.source = MediaTimeRange::fromTo(segment.source.start, sourceSplit);
    } else {
        tail.source = tail.target;
        segment.source = segment.target;
    }
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
    return index + 1;
}

void CompositionTrack::shift(std::size_t from, const MediaTime& offset) {
    for (std::size_t i = from; i < segments_.size(); ++i) {
        segments_[i].target.start += offset;
        if (segments_[i].isEmpty()) {
            segments_[i].source = segments_[i].target;
        }
    }
}

void CompositionTrack::insert(const MediaTrack& source, const MediaTimeRange& sourceRange, const MediaTime& at) {
    if (!isUsable(at) || !sourceRange.start.isValid() || !sourceRange.duration.isValid() ||
        sourceRange.duration < MediaTime::zero()) {
        throw MediaError::file("Couldn't insert a time range of", source.file, "the time range is not valid");
    }
    if (source.file.empty()) {
        throw MediaError("Couldn't insert a time range: the track has no file");
    }
    if (sourceRange.isEmpty()) {
        return;
    }
    if (at > end()) {
        insertEmpty(MediaTimeRange::fromTo(end(), at));
    }
    const std::size_t index = splitAt(at);
    shift(index, sourceRange.duration);
    CompositionSegment segment;
    segment.file = source.file;
    segment.trackIndex = source.index;
    segment.source = sourceRange;
    segment.target = {at, sourceRange.duration};
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
}

void CompositionTrack::insertEmpty(const MediaTimeRange& range) {
    if (!isUsable(range.start) || !range.duration.isValid() || range.isEmpty()) {
        return;
    }
    if (range.start > end()) {
        insertEmpty(MediaTimeRange::fromTo(end(), range.start));
    }
    const std::size_t index = splitAt(range.start);
    shift(index, range.duration);
    CompositionSegment segment;
    segment.target = range;
    segment.source = range;
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
}

void CompositionTrack::scale(const MediaTimeRange& range, const MediaTime& duration) {
    if (!duration.isValid() || duration < MediaTime::zero() || !range.start.isValid() || !range.duration.isValid()) {
        return;
    }
    const MediaTimeRange clipped = range.intersection(timeRange());
    if (clipped.isEmpty()) {
        return;
    }
    // The clipped part keeps its share of the new length.
    const MediaTime newLength = clipped == range ? duration : clipped.duration.timesRatio(duration, range.duration);
    const std::size_t first = splitAt(clipped.start);
    const std::size_t last = splitAt(clipped.end());
    const MediaTime origin = clipped.start;
    const auto mapped = [&](const MediaTime& t) {
        return origin + (t - origin).timesRatio(newLength, clipped.duration);
    };
    for (std::size_t i = first; i < last; ++i) {
        CompositionSegment& segment = segments_[i];
        segment.target = MediaTimeRange::fromTo(mapped(segment.target.start), mapped(segment.target.end()));
        if (segment.isEmpty()) {
            segment.source = segment.target;
        }
    }
    shift(last, newLength - clipped.duration);
    // A segment squeezed to nothing plays nothing.
    segments_.erase(std::remove_if(segments_.begin() + static_cast<std::ptrdiff_t>(first),
                                   segments_.begin() + static_cast<std::ptrdiff_t>(last),
                                   [](const CompositionSegment& s) { return s.target.isEmpty(); }),
                    segments_.begin() + static_cast<std::ptrdiff_t>(last));
}

void CompositionTrack::remove(const MediaTimeRange& range) {
    const MediaTimeRange clipped = range.intersection(timeRange());
    if (clipped.isEmpty()) {
        return;
    }
    const std::size_t first = splitAt(clipped.start);
    const std::size_t last = splitAt(clipped.end());
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(first),
                    segments_.begin() + static_cast<std::ptrdiff_t>(last));
    shift(first, -clipped.duration);
}

int Composition::addTrack(MediaType type) {
    const int id = nextTrackID_++;
    tracks_.emplace_back(id, type);
    return id;
}

void Composition::removeTrack(int trackID) {
    std::erase_if(tracks_, [&](const CompositionTrack& track) { return track.trackID() == trackID; });
}

CompositionTrack* Composition::track(int trackID) {
    for (CompositionTrack& track : tracks_) {
        if (track.trackID() == trackID) {
            return &track;
        }
    }
    return nullptr;
}

const CompositionTrack* Composition::track(int trackID) const {
    return const_cast<Composition*>(this)->track(trackID);
}

std::vector<const CompositionTrack*> Composition::tracks(MediaType type) const {
    std::vector<const CompositionTrack*> result;
    for (const CompositionTrack& track : tracks_) {
        if (track.type() == type) {
            result.push_back(&track);
        }
    }
    return result;
}

MediaTime Composition::duration() const {
    MediaTime longest = MediaTime::zero();
    for (const CompositionTrack& track : tracks_) {
        longest = max(longest, track.end());
    }
    return longest;
}

}  // namespace tavrin

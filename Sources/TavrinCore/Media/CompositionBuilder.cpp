#include "TavrinCore/Media/CompositionBuilder.h"

#include <algorithm>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin::CompositionBuilder {

namespace {

// The held length of a frozen slice and the longest lead-in piece.
const MediaTime heldLength = MediaTime::make(1, 60);
const MediaTime leadInPiece = MediaTime::make(1, 30);
const MediaTime leadInThreshold = MediaTime::make(1, 1000);

MediaTime ms(double milliseconds) { return MediaTime::milliseconds(milliseconds); }

struct AudioLane {
    MediaTrack track;
    int trackID = 0;
    ProjectMedia::AudioSource::Kind kind = ProjectMedia::AudioSource::Kind::microphone;
};

std::string sliceText(const char* prefix, const Slice& slice, const std::exception& error) {
    return prefix + NumberText::description(slice.sourceStartMs) + "-" + NumberText::description(slice.sourceEndMs) +
           "ms: " + error.what();
}

float volumeFor(const Slice& slice, ProjectMedia::AudioSource::Kind kind) {
    switch (kind) {
    case ProjectMedia::AudioSource::Kind::microphone: return static_cast<float>(slice.volume);
    case ProjectMedia::AudioSource::Kind::system: return static_cast<float>(slice.systemAudioVolume);
    case ProjectMedia::AudioSource::Kind::device: return static_cast<float>(slice.externalDeviceAudioVolume);
    }
    return 1;
}

// Holds the camera's first frame from the slot start O until the camera start point P, when the camera had not
// begun yet. Gives whether it did.
bool leadIn(CompositionTrack& track, const MediaTrack& camera, const MediaTime& slotStart,
            const MediaTimeRange& clipped, const MediaTimeRange& wanted, const MediaTime& cameraStart) {
    if (!(clipped.start > wanted.start) || !(cameraStart - slotStart > leadInThreshold) || track.end() > slotStart) {
        return false;
    }
    if (slotStart > track.end()) {
        track.insertEmpty(MediaTimeRange::fromTo(track.end(), slotStart));
    }
    const MediaTime length = min(clipped.duration, leadInPiece);
    track.insert(camera, {clipped.start, length}, slotStart);
    track.scale({slotStart, length}, cameraStart - slotStart);
    return true;
}

}  // namespace

Result build(const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio, bool muteMicrophone,
             bool muteSystem) {
    Result result;
    Composition& composition = result.composition;
    const auto screenAsset = MediaAsset::open(media.videoPath);
    const MediaTrack* screen = screenAsset->firstTrack(MediaType::video);
    if (screen == nullptr) {
        throw StudioError::missingMedia("video track");
    }
    const int screenID = composition.addTrack(MediaType::video);
    const MediaTimeRange videoRange = screen->timeRange;

    std::vector<AudioLane> lanes;
    if (!muteAudio) {
        for (const ProjectMedia::AudioSource& source : media.audio) {
            using Kind = ProjectMedia::AudioSource::Kind;
            if ((source.kind == Kind::microphone && muteMicrophone) || (source.kind == Kind::system && muteSystem)) {
                continue;
            }
            const auto asset = MediaAsset::open(source.path);
            const MediaTrack* track = asset->firstTrack(MediaType::audio);
            if (track == nullptr) {
                continue;
            }
            lanes.push_back({*track, composition.addTrack(MediaType::audio), source.kind});
        }
    }

    struct Placed {
        MediaTimeRange output;
        const Slice* slice;
    };
    std::vector<Placed> placed;
    MediaTime cursor = MediaTime::zero();
    for (const Slice& slice : slices) {
        const MediaTimeRange clipped =
            MediaTimeRange::fromTo(ms(slice.sourceStartMs), ms(slice.sourceEndMs)).intersection(videoRange);
        if (!(clipped.duration > MediaTime::zero())) {
            continue;
        }
        const MediaTime outputLength = clipped.duration.scaledSeconds(slice.timeScale);
        CompositionTrack& screenTrack = *composition.track(screenID);
        if (!slice.freezeAtMs) {
            try {
                screenTrack.insert(*screen, clipped, cursor);
            } catch (const MediaError& error) {
                throw StudioError::render(sliceText("video slice ", slice, error));
            }
            for (const AudioLane& lane : lanes) {
                const MediaTimeRange part = lane.track.timeRange.intersection(clipped);
                if (part.duration > MediaTime::zero()) {
                    try {
                        composition.track(lane.trackID)->insert(lane.track, part, cursor + (part.start - clipped.start));
                    } catch (const MediaError& error) {
                        throw StudioError::render(sliceText("audio slice ", slice, error));
                    }
                }
            }
            if (slice.timeScale != 1.0) {
                const MediaTimeRange range{cursor, clipped.duration};
                composition.track(screenID)->scale(range, outputLength);
                for (const AudioLane& lane : lanes) {
                    composition.track(lane.trackID)->scale(range, outputLength);
                }
            }
            placed.push_back({{cursor, outputLength}, &slice});
        } else {
            const MediaTimeRange held = heldFrame(videoRange, ms(*slice.freezeAtMs));
            try {
                screenTrack.insert(*screen, held, cursor);
            } catch (const MediaError& error) {
                throw StudioError::render(sliceText("frozen slice ", slice, error));
            }
            screenTrack.scale({cursor, held.duration}, outputLength);
        }
        cursor += outputLength;
    }

    if (lanes.empty()) {
        return result;
    }
    AudioMix mix;
    for (const AudioLane& lane : lanes) {
        AudioMixInputParameters parameters;
        parameters.trackID = lane.trackID;
        for (const Placed& entry : placed) {
            const float volume = volumeFor(*entry.slice, lane.kind);
            parameters.setVolumeRamp(volume, volume, entry.output);
        }
        mix.inputParameters.push_back(std::move(parameters));
    }
    result.audioMix = std::move(mix);
    return result;
}

std::optional<Composition> buildCamera(const ProjectMedia& media, const std::vector<Slice>& slices,
                                       const std::optional<SourceSpans>& spans) {
    if (spans) {
        const bool crossfades = std::any_of(slices.begin(), slices.end(), [](const Slice& slice) {
            return slice.crossfadeInMs && *slice.crossfadeInMs > 0;
        });
        if (!spans->sources.empty() || crossfades) {
            return buildMultiCamera(media, slices, *spans);
        }
    }
    if (!media.cameraPath) {
        return std::nullopt;
    }
    const auto asset = MediaAsset::open(*media.cameraPath);
    const MediaTrack* camera = asset->firstTrack(MediaType::video);
    if (camera == nullptr) {
        return std::nullopt;
    }
    Composition composition;
    const int id = composition.addTrack(MediaType::video);
    CompositionTrack& track = *composition.track(id);
    track.preferredTransform = camera->preferredTransform;
    const MediaTimeRange range = camera->timeRange;
    const double offset = media.cameraOffsetMs;

    MediaTime cursor = MediaTime::zero();
    for (const Slice& slice : slices) {
        const MediaTimeRange wanted =
            MediaTimeRange::fromTo(ms(slice.sourceStartMs - offset), ms(slice.sourceEndMs - offset));
        const MediaTimeRange clipped = wanted.intersection(range);
        const MediaTime slot = wanted.duration.scaledSeconds(slice.timeScale);
        if (!slice.freezeAtMs) {
            if (clipped.duration > MediaTime::zero()) {
                const MediaTime cameraStart = cursor + (clipped.start - wanted.start).scaledSeconds(slice.timeScale);
                leadIn(track, *camera, cursor, clipped, wanted, cameraStart);
                track.insert(*camera, clipped, cameraStart);
                if (slice.timeScale != 1.0) {
                    track.scale({cameraStart, clipped.duration}, clipped.duration.scaledSeconds(slice.timeScale));
                }
            }
        } else {
            const MediaTimeRange held = heldFrame(range, ms(*slice.freezeAtMs - offset));
            if (held.duration > MediaTime::zero()) {
                track.insert(*camera, held, cursor);
                track.scale({cursor, held.duration}, slot);
            }
        }
        cursor += slot;
    }
    return composition;
}

std::optional<Composition> buildMultiCamera(const ProjectMedia& media, const std::vector<Slice>& slices,
                                            const SourceSpans& spans) {
    struct Camera {
        std::filesystem::path path;
        double offsetMs = 0;
        double baseMs = 0;
    };
    std::vector<std::optional<Camera>> cameras;
    cameras.reserve(slices.size());
    for (const Slice& slice : slices) {
        std::optional<Camera> camera;
        if (const ClipSource* owner = spans.sourceContaining(slice.sourceStartMs)) {
            const auto entry = media.sources.find(owner->id);
            if (entry != media.sources.end()) {
                if (const SourceMedia::Recording* recording = entry->second.recording();
                    recording != nullptr && recording->media && recording->media->cameraPath) {
                    camera = Camera{*recording->media->cameraPath, recording->media->cameraOffsetMs, owner->baseMs};
                }
            }
        } else if (media.cameraPath) {
            camera = Camera{*media.cameraPath, media.cameraOffsetMs, 0};
        }
        cameras.push_back(std::move(camera));
    }
    const auto first = std::find_if(cameras.begin(), cameras.end(), [](const auto& c) { return c.has_value(); });
    if (first == cameras.end()) {
        return std::nullopt;
    }
    Composition composition;
    const int id = composition.addTrack(MediaType::video);
    CompositionTrack& track = *composition.track(id);
    if (const MediaTrack* firstTrack = MediaAsset::open((*first)->path)->firstTrack(MediaType::video)) {
        track.preferredTransform = firstTrack->preferredTransform;
    }

    const TimelineMap map(slices);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        if (!cameras[i]) {
            continue;
        }
        const Slice& slice = slices[i];
        const Camera& camera = *cameras[i];
        const auto asset = MediaAsset::open(camera.path);
        const MediaTrack* source = asset->firstTrack(MediaType::video);
        if (source == nullptr) {
            continue;
        }
        const double crossfade = map.crossfadeAt(i);
        const MediaTime slotStart = ms(map.outputStarts()[i] + crossfade);
        const double shift = camera.baseMs + camera.offsetMs;
        if (!slice.freezeAtMs) {
            const MediaTimeRange wanted = MediaTimeRange::fromTo(
                ms(crossfade / std::max(slice.timeScale, TimelineMap::minTimeScale) + slice.sourceStartMs - shift),
                ms(slice.sourceEndMs - shift));
            const MediaTimeRange clipped = wanted.intersection(source->timeRange);
            if (!(clipped.duration > MediaTime::zero())) {
                continue;
            }
            const MediaTime cameraStart = slotStart + (clipped.start - wanted.start).scaledSeconds(slice.timeScale);
            leadIn(track, *source, slotStart, clipped, wanted, cameraStart);
            if (cameraStart > track.end()) {
                track.insertEmpty(MediaTimeRange::fromTo(track.end(), cameraStart));
            }
            if (!(cameraStart < track.end())) {
                track.insert(*source, clipped, cameraStart);
                if (slice.timeScale != 1.0) {
                    track.scale({cameraStart, clipped.duration}, clipped.duration.scaledSeconds(slice.timeScale));
                }
            }
        } else {
            const MediaTimeRange held = heldFrame(source->timeRange, ms(*slice.freezeAtMs - shift));
            const MediaTime slotEnd =
                ms(map.outputStarts()[i] + (slice.sourceEndMs - slice.sourceStartMs) * slice.timeScale);
            if (held.duration > MediaTime::zero() && slotEnd > slotStart && !(slotStart < track.end())) {
                if (slotStart > track.end()) {
                    track.insertEmpty(MediaTimeRange::fromTo(track.end(), slotStart));
                }
                track.insert(*source, held, slotStart);
                track.scale({slotStart, held.duration}, slotEnd - slotStart);
            }
        }
    }
    return composition;
}

MediaTimeRange heldFrame(const MediaTimeRange& trackRange, const MediaTime& freezeTime) {
    const MediaTime start = trackRange.start;
    const MediaTime end = trackRange.end();
    const MediaTime held = min(max(start, end - heldLength), max(start, freezeTime));
    return {held, min(end - held, heldLength)};
}

AffineTransform cameraTransform(const ProjectMedia& media) {
    if (!media.cameraPath) {
        return AffineTransform::identity();
    }
    const auto asset = MediaAsset::open(*media.cameraPath);
    const MediaTrack* camera = asset->firstTrack(MediaType::video);
    if (camera == nullptr || camera->preferredTransform.isIdentity()) {
        return AffineTransform::identity();
    }
    const AffineTransform& turn = camera->preferredTransform;
    const double width = camera->naturalSize.width;
    const double height = camera->naturalSize.height;
    const Rect box = turn.apply(Rect(0, 0, width, height));
    return AffineTransform{1, 0, 0, -1, 0, height}
        .then(turn)
        .then(AffineTransform::translation(-box.minX(), -box.minY()))
        .then(AffineTransform{1, 0, 0, -1, 0, box.height()});
}

}  // namespace tavrin::CompositionBuilder

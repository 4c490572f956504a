#include "TavrinCore/Media/MultiCompositionBuilder.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/CompositionBuilder.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin::MultiCompositionBuilder {

namespace {

const MediaTime holdThreshold = MediaTime::make(1, 1000);
const MediaTime lastFrame = MediaTime::make(1, 30);

MediaTime time(double ms) { return MediaTime::milliseconds(ms); }

std::vector<Piece::Audio> channelList(const std::vector<ProjectMedia::AudioSource>& audio, const Slice& slice,
                                      bool muteAudio, bool muteMicrophone, bool muteSystem) {
    std::vector<Piece::Audio> list;
    if (muteAudio || slice.freezeAtMs) {
        return list;
    }
    using Kind = ProjectMedia::AudioSource::Kind;
    for (const ProjectMedia::AudioSource& source : audio) {
        switch (source.kind) {
        case Kind::microphone:
            if (!muteMicrophone) {
                list.push_back({source.path, slice.volume});
            }
            break;
        case Kind::system:
            if (!muteSystem) {
                list.push_back({source.path, slice.systemAudioVolume});
            }
            break;
        case Kind::device: list.push_back({source.path, slice.externalDeviceAudioVolume}); break;
        }
    }
    return list;
}

// The working state of one build.
class Builder {
public:
    Builder(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio,
            bool muteMicrophone, bool muteSystem, bool forPlayback)
        : clips_(clips),
          media_(media),
          slices_(slices),
          muteAudio_(muteAudio),
          muteMicrophone_(muteMicrophone),
          muteSystem_(muteSystem),
          forPlayback_(forPlayback) {}

    Result run();

private:
    void insert(const MediaTrack& source, int trackID, double localMs, const Piece& piece, bool holdsLastFrame);
    void insertStill(const MediaTrack& source, int trackID, double localMs, const Piece& piece);
    void addFiller(const MediaTime& total);
    VideoComposition videoComposition(const std::vector<Piece>& plan, double total) const;
    std::optional<AudioMix> audioMix(const std::vector<Piece>& plan) const;

    const Clips& clips_;
    const ProjectMedia& media_;
    const std::vector<Slice>& slices_;
    bool muteAudio_;
    bool muteMicrophone_;
    bool muteSystem_;
    bool forPlayback_;

    Result result_;
    int lanes_[2] = {0, 0};
    // Audio track key ("lane-position") to track, in the order the keys were first used.
    std::vector<std::pair<std::string, int>> audioTracks_;
    std::vector<std::pair<std::string, std::vector<std::pair<std::size_t, double>>>> lanePieces_;
};

void Builder::insert(const MediaTrack& source, int trackID, double localMs, const Piece& piece, bool holdsLastFrame) {
    CompositionTrack& track = *result_.composition.track(trackID);
    const double scale = piece.slice.timeScale;
    const MediaTime start = time(localMs);
    const MediaTimeRange wanted{start, time(piece.slice.sourceEndMs - piece.slice.sourceStartMs)};
    const MediaTimeRange clipped = wanted.intersection(source.timeRange);
    if (!(clipped.duration > MediaTime::zero())) {
        return;
    }
    const MediaTime at = time(piece.start) + (clipped.start - start).scaledSeconds(scale);
    if (at > track.end()) {
        track.insertEmpty(MediaTimeRange::fromTo(track.end(), at));
    }
    track.insert(source, clipped, at);
    if (!(scale == 1.0)) {
        track.scale({at, clipped.duration}, clipped.duration.scaledSeconds(scale));
    }
    const MediaTime insertedEnd = at + clipped.duration.scaledSeconds(scale);
    const MediaTime pieceEnd = time(piece.outputEnd());
    if (holdsLastFrame && pieceEnd - insertedEnd > holdThreshold) {
        const MediaTimeRange hold = MediaTimeRange::fromTo(max(clipped.start, clipped.end() - lastFrame), clipped.end());
        track.insert(source, hold, insertedEnd);
        track.scale({insertedEnd, hold.duration}, pieceEnd - insertedEnd);
    }
}

void Builder::insertStill(const MediaTrack& source, int trackID, double localMs, const Piece& piece) {
    CompositionTrack& track = *result_.composition.track(trackID);
    const MediaTimeRange held = CompositionBuilder::heldFrame(source.timeRange, time(localMs));
    const MediaTime at = time(piece.start);
    const MediaTime pieceEnd = time(piece.outputEnd());
    if (!(held.duration > MediaTime::zero()) || !(pieceEnd > at)) {
        return;
    }
    if (at > track.end()) {
        track.insertEmpty(MediaTimeRange::fromTo(track.end(), at));
    }
    track.insert(source, held, at);
    track.scale({at, held.duration}, pieceEnd - at);
}

void Builder::addFiller(const MediaTime& total) {
    Composition& composition = result_.composition;
    const auto asset = MediaAsset::open(media_.videoPath);
    const MediaTrack* host = asset->firstTrack(MediaType::video);
    if (host == nullptr) {
        return;
    }
    const int id = composition.addTrack(MediaType::video);
    const MediaTime reached = composition.duration();
    CompositionTrack& filler = *composition.track(id);
    if (reached > MediaTime::zero()) {
        filler.insertEmpty({MediaTime::zero(), reached});
    }
    filler.insert(*host, {host->timeRange.start, lastFrame}, reached);
    filler.scale({reached, lastFrame}, total - reached);
}

Result Builder::run() {
    const std::vector<Piece> plan = pieces(clips_, media_, slices_, muteAudio_, muteMicrophone_, muteSystem_);
    Composition& composition = result_.composition;
    lanes_[0] = composition.addTrack(MediaType::video);
    lanes_[1] = composition.addTrack(MediaType::video);

    for (std::size_t p = 0; p < plan.size(); ++p) {
        const Piece& piece = plan[p];
        const int lane = piece.index % 2;
        if (piece.video) {
            const auto asset = MediaAsset::open(piece.video->path);
            if (const MediaTrack* picture = asset->firstTrack(MediaType::video)) {
                if (piece.slice.freezeAtMs) {
                    insertStill(*picture, lanes_[lane], *piece.slice.freezeAtMs - piece.video->baseMs, piece);
                } else {
                    insert(*picture, lanes_[lane], piece.slice.sourceStartMs - piece.video->baseMs, piece, true);
                }
            }
        }
        const double base = piece.video ? piece.video->baseMs : 0;
        for (std::size_t k = 0; k < piece.audio.size(); ++k) {
            const auto asset = MediaAsset::open(piece.audio[k].path);
            const MediaTrack* sound = asset->firstTrack(MediaType::audio);
            if (sound == nullptr) {
                continue;
            }
            const std::string key = std::to_string(lane) + "-" + std::to_string(k);
            auto found = std::find_if(audioTracks_.begin(), audioTracks_.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (found == audioTracks_.end()) {
                audioTracks_.emplace_back(key, composition.addTrack(MediaType::audio));
                lanePieces_.emplace_back(key, std::vector<std::pair<std::size_t, double>>{});
                found = audioTracks_.end() - 1;
            }
            insert(*sound, found->second, piece.slice.sourceStartMs - base, piece, false);
            const auto index = static_cast<std::size_t>(found - audioTracks_.begin());
            lanePieces_[index].second.emplace_back(p, piece.audio[k].volume);
        }
    }

    const double total = plan.empty() ? 0 : plan.back().outputEnd();
    if (forPlayback_ && composition.duration() < time(total)) {
        addFiller(time(total));
    }
    for (const int lane : lanes_) {
        if (composition.track(lane)->segments().empty()) {
            composition.removeTrack(lane);
        }
    }
    result_.videoComposition = videoComposition(plan, total);
    result_.audioMix = audioMix(plan);
    return std::move(result_);
}

VideoComposition Builder::videoComposition(const std::vector<Piece>& plan, double total) const {
    const Composition& composition = result_.composition;
    VideoComposition video;
    video.renderSize = media_.videoSize;
    video.frameDuration = MediaTime::make(1, 60);

    std::vector<double> cuts{0};
    for (const Piece& piece : plan) {
        cuts.push_back(piece.start);
        cuts.push_back(piece.outputEnd());
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const MediaTime renderEnd = time(total) < composition.duration() ? composition.duration() : time(total);
    const std::size_t n = cuts.size();
    for (std::size_t k = 0; k < n; ++k) {
        const MediaTime start = k == 0 ? MediaTime::zero() : time(cuts[k]);
        const MediaTime end = k + 1 < n ? time(cuts[k + 1]) : renderEnd;
        if (!(end > start)) {
            continue;
        }
        VideoCompositionInstruction instruction;
        instruction.timeRange = MediaTimeRange::fromTo(start, end);
        const double a = cuts[k];
        const double b = k + 1 < n ? cuts[k + 1] : a;

        std::vector<const Piece*> showing;
        for (const Piece& piece : plan) {
            const int laneTrack = lanes_[piece.index % 2];
            if (!piece.isImage && piece.video && piece.start <= a && a < piece.outputEnd() &&
                composition.track(laneTrack) != nullptr) {
                showing.push_back(&piece);
            }
        }
        std::stable_sort(showing.begin(), showing.end(), [](const Piece* x, const Piece* y) { return x->index > y->index; });
        for (const Piece* piece : showing) {
            LayerInstruction layer;
            layer.trackID = lanes_[piece->index % 2];
            layer.transform = piece->video->transform;
            layer.crop = piece->crop;
            const auto next = static_cast<std::size_t>(piece->index) + 1;
            const bool followedByImage = next < plan.size() && plan[next].isImage;
            if (piece->fadeIn > 0 && piece->start + piece->fadeIn > a) {
                layer.opacityRamp = ValueRamp{static_cast<float>((a - piece->start) / piece->fadeIn),
                                              static_cast<float>((b - piece->start) / piece->fadeIn),
                                              instruction.timeRange};
            } else if (piece->fadeOut > 0 && followedByImage && a >= piece->outputEnd() - piece->fadeOut) {
                const double f = piece->outputEnd() - piece->fadeOut;
                layer.opacityRamp = ValueRamp{static_cast<float>(1 - (a - f) / piece->fadeOut),
                                              static_cast<float>(1 - (b - f) / piece->fadeOut), instruction.timeRange};
            }
            instruction.layers.push_back(std::move(layer));
        }
        video.instructions.push_back(std::move(instruction));
    }
    return video;
}

std::optional<AudioMix> Builder::audioMix(const std::vector<Piece>& plan) const {
    if (audioTracks_.empty()) {
        return std::nullopt;
    }
    AudioMix mix;
    for (std::size_t t = 0; t < audioTracks_.size(); ++t) {
        AudioMixInputParameters parameters;
        parameters.trackID = audioTracks_[t].second;
        for (const auto& [index, volume] : lanePieces_[t].second) {
            const Piece& piece = plan[index];
            const auto v = static_cast<float>(volume);
            const double s = piece.start;
            const double e = piece.outputEnd();
            const double fi = piece.fadeIn;
            const double fo = piece.fadeOut;
            if (fi > 0) {
                parameters.setVolumeRamp(0, v, {time(s), time(fi)});
            }
            const MediaTimeRange body = MediaTimeRange::fromTo(time(s + fi), time(e - fo));
            if (body.duration > MediaTime::zero()) {
                parameters.setVolumeRamp(v, v, body);
            }
            if (fo > 0) {
                parameters.setVolumeRamp(v, 0, {time(e - fo), time(fo)});
            }
        }
        mix.inputParameters.push_back(std::move(parameters));
    }
    return mix;
}

}  // namespace

bool needsMulti(const std::vector<ClipSource>& sources, const std::vector<Slice>& slices) {
    if (!sources.empty()) {
        return true;
    }
    return std::any_of(slices.begin(), slices.end(),
                       [](const Slice& slice) { return slice.crossfadeInMs && *slice.crossfadeInMs > 0; });
}

std::vector<Piece> pieces(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices,
                          bool muteAudio, bool muteMicrophone, bool muteSystem) {
    const TimelineMap map(slices);
    const Rect target = ClipPlacement::target(media.videoSize, clips.crop);
    const SourceSpans spans(0, clips.sources);
    std::vector<Piece> plan;
    plan.reserve(slices.size());
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const Slice& slice = slices[i];
        Piece piece;
        piece.index = static_cast<int>(i);
        piece.slice = slice;
        piece.start = map.outputStarts()[i];
        piece.fadeIn = map.crossfadeAt(i);
        piece.fadeOut = map.crossfadeAt(i + 1);

        const ClipSource* owner = spans.sourceContaining(slice.sourceStartMs);
        if (owner == nullptr) {
            piece.video = Piece::Video{media.videoPath, 0, AffineTransform::identity()};
            piece.audio = channelList(media.audio, slice, muteAudio, muteMicrophone, muteSystem);
            plan.push_back(std::move(piece));
            continue;
        }
        const auto entry = media.sources.find(owner->id);
        if (entry == media.sources.end() || entry->second.image() != nullptr || owner->kind == ClipSource::Kind::image) {
            piece.isImage = true;
            plan.push_back(std::move(piece));
            continue;
        }
        const SourceMedia& source = entry->second;
        Size natural;
        AffineTransform preferred;
        std::filesystem::path path;
        if (const SourceMedia::Video* video = source.video()) {
            natural = video->size;
            preferred = video->transform;
            path = video->path;
            if (!muteAudio && !slice.freezeAtMs) {
                piece.audio.push_back({video->path, slice.volume});
            }
        } else {
            const SourceMedia::Recording& recording = *source.recording();
            natural = recording.media->videoSize;
            path = recording.media->videoPath;
            piece.audio = channelList(recording.media->audio, slice, muteAudio, muteMicrophone, muteSystem);
        }
        const Rect picture = source.pictureRect(owner->crop);
        piece.video = Piece::Video{path, owner->baseMs, ClipPlacement::transform(natural, preferred, picture, target, owner->fit)};
        piece.crop = ClipPlacement::naturalRect(picture, natural, preferred);
        plan.push_back(std::move(piece));
    }
    return plan;
}

Result build(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio,
             bool muteMicrophone, bool muteSystem, bool forPlayback) {
    Result result = Builder(clips, media, slices, muteAudio, muteMicrophone, muteSystem, forPlayback).run();
    const SourceSpans spans(0, clips.sources);
    for (const Slice& slice : slices) {
        const ClipSource* owner = spans.sourceContaining(slice.sourceStartMs);
        if (owner != nullptr && media.sources.find(owner->id) == media.sources.end() &&
            std::find(result.missingSourceIDs.begin(), result.missingSourceIDs.end(), owner->id) ==
                result.missingSourceIDs.end()) {
            result.missingSourceIDs.push_back(owner->id);
        }
    }
    return result;
}

Timeline timeline(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio,
                  bool muteMicrophone, bool muteSystem, bool forPlayback) {
    if (needsMulti(clips.sources, slices)) {
        Result result = build(clips, media, slices, muteAudio, muteMicrophone, muteSystem, forPlayback);
        return {std::move(result.composition), std::move(result.videoComposition), std::move(result.audioMix),
                std::move(result.missingSourceIDs)};
    }
    CompositionBuilder::Result single = CompositionBuilder::build(media, slices, muteAudio, muteMicrophone, muteSystem);
    return {std::move(single.composition), std::nullopt, std::move(single.audioMix), {}};
}

Clips Clips::of(const ProjectDocument& document) { return {document.sources, document.config.crop.rect01}; }

bool needsMulti(const ProjectDocument& document, const std::vector<Slice>& slices) {
    return needsMulti(document.sources, slices);
}

Result build(const ProjectDocument& document, const ProjectMedia& media, const std::vector<Slice>& slices,
             bool muteAudio, bool muteMicrophone, bool muteSystem, bool forPlayback) {
    return build(Clips::of(document), media, slices, muteAudio, muteMicrophone, muteSystem, forPlayback);
}

Timeline timeline(const ProjectDocument& document, const ProjectMedia& media, const std::vector<Slice>& slices,
                  bool muteAudio, bool muteMicrophone, bool muteSystem, bool forPlayback) {
    return timeline(Clips::of(document), media, slices, muteAudio, muteMicrophone, muteSystem, forPlayback);
}

}  // namespace tavrin::MultiCompositionBuilder

#include <QTimer>

#include <cmath>

#include "TavrinCore/Editor/EditorModel.h"
#include "TavrinCore/Editor/MainQueue.h"
#include "TavrinCore/Media/CompositionBuilder.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Model/ExportRange.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

struct CameraBuild {
    std::optional<PlayerItem> item;
    AffineTransform transform;
};

}  // namespace

// --- Player items

void EditorModel::schedulePlayerRebuild() {
    if (playerRebuildRunning_) {
        assign(playerRebuildPending_, true, EditorField::playerRebuildPending);
        return;
    }
    playerRebuildRunning_ = true;
    observers_.notify(EditorField::playerRebuild);
    runPlayerRebuildLoop();
}

void EditorModel::runPlayerRebuildLoop() {
    assign(playerRebuildPending_, false, EditorField::playerRebuildPending);
    rebuildPlayerItem([weak = weak()](std::exception_ptr) {
        const auto model = weak.lock();
        if (!model) {
            return;
        }
        if (model->playerRebuildPending_) {
            model->runPlayerRebuildLoop();
            return;
        }
        model->playerRebuildRunning_ = false;
        model->observers_.notify(EditorField::playerRebuild);
    });
}

void EditorModel::rebuildPlayerItem(std::function<void(std::exception_ptr)> done) {
    if (!session_) {
        done(nullptr);
        return;
    }
    const std::vector<Slice> slices = session_->scene().slices;
    const ProjectMedia media = session_->media();
    const ProjectConfig settings = config();
    const MultiCompositionBuilder::Clips clips = MultiCompositionBuilder::Clips::of(*session_->doc());
    const SourceSpans spans{session_->doc()->recordingDurationMs(), session_->doc()->sources};
    const bool muteMicrophone = settings.audio.muteMicrophone;
    const bool muteSystem = settings.audio.muteSystemAudio;
    const std::uint64_t generation = ++playerGeneration_;
    auto endWork = beginWork();
    MainQueue::runInBackground(
        [clips, media, slices, muteMicrophone, muteSystem] {
            MultiCompositionBuilder::Timeline timeline =
                MultiCompositionBuilder::timeline(clips, media, slices, false, muteMicrophone, muteSystem, true);
            return PlayerItem{std::move(timeline.composition), std::move(timeline.videoComposition),
                              std::move(timeline.audioMix)};
        },
        [weak = weak(), generation, media, slices, spans, done = std::move(done),
         endWork](MainQueue::Outcome<PlayerItem> outcome) mutable {
            const auto model = weak.lock();
            if (!model) {
                return;
            }
            if (!outcome.ok()) {
                endWork();
                done(outcome.error);
                return;
            }
            // A build that a newer one has overtaken never replaces the newer item.
            if (generation < model->installedPlayerGeneration_) {
                endWork();
                done(nullptr);
                return;
            }
            model->installedPlayerGeneration_ = generation;
            model->videoOutput_ = model->player_->replaceItem(std::move(*outcome.value));
            model->observers_.notify(EditorField::videoOutput);
            model->player_->setVolume(static_cast<float>(model->config().audio.volume));
            if (model->timeObserver_) {
                model->player_->removeObserver(*model->timeObserver_);
            }
            model->timeObserver_ = model->player_->addPeriodicObserver(tickIntervalMs, [weak](double ms) {
                if (const auto model = weak.lock()) {
                    model->playbackTick(ms);
                }
            });
            model->observers_.notify(EditorField::timeObserver);
            if (model->session_) {
                model->assign(model->durationMs_, model->session_->tracks()->timeline->durationMs(),
                              EditorField::durationMs);
            }
            MainQueue::runInBackground(
                [media, slices, spans] {
                    CameraBuild build;
                    try {
                        if (auto camera = CompositionBuilder::buildCamera(media, slices, spans)) {
                            build.item = PlayerItem{std::move(*camera), std::nullopt, std::nullopt};
                            build.transform = CompositionBuilder::cameraTransform(media);
                        }
                    } catch (const std::exception&) {
                        build.item.reset();
                    }
                    return build;
                },
                [weak, generation, done = std::move(done), endWork](MainQueue::Outcome<CameraBuild> camera) mutable {
                    const auto model = weak.lock();
                    if (!model) {
                        return;
                    }
                    const auto finish = [&] {
                        model->seek(model->currentMs_, [endWork, done = std::move(done)]() mutable {
                            endWork();
                            done(nullptr);
                        });
                    };
                    if (!camera.ok() || !camera.value->item || generation != model->installedPlayerGeneration_) {
                        finish();
                        return;
                    }
                    model->cameraOutput_ = model->cameraPlayer_->replaceItem(std::move(*camera.value->item));
                    model->observers_.notify(EditorField::cameraOutput);
                    model->assign(model->cameraTransform_, camera.value->transform, EditorField::cameraTransform);
                    model->lastCameraBuffer_.reset();
                    finish();
                });
        });
}

std::optional<PlayerFrame> EditorModel::currentFrame() {
    if (!videoOutput_) {
        return std::nullopt;
    }
    const double itemMs = videoOutput_->itemMsForHost(clock_->nowSeconds());
    if (auto frame = videoOutput_->copyFrame(itemMs)) {
        lastFrame_ = PlayerFrame{frame->image, itemMs};
        observers_.notify(EditorField::lastFrame);
    }
    return lastFrame_;
}

std::optional<CameraFrame> EditorModel::cameraFrame(double outputMs) {
    if (!cameraOutput_) {
        return std::nullopt;
    }
    if (auto frame = cameraOutput_->copyFrame(outputMs); frame && frame->image != lastCameraBuffer_) {
        lastCameraBuffer_ = frame->image;
        lastCameraFrame_ = CameraFrame{frame->image, cameraTransform_};
        observers_.notify(EditorField::lastCameraFrame);
    }
    return lastCameraFrame_;
}

// --- Playback

std::optional<ClosedRange> EditorModel::exportRangeMs() const {
    if (!session_ || !doc_ || doc_->scenes.empty() || !doc_->scenes.front().tavrinExportRange) {
        return std::nullopt;
    }
    return doc_->scenes.front().tavrinExportRange->playbackRangeIn(*session_->tracks()->timeline);
}

void EditorModel::seek(double ms, std::function<void()> done) {
    assign(previewMs_, std::optional<double>(), EditorField::previewMs);
    setOpenAutoCoverID(std::nullopt);
    const double target = std::min(durationMs_, ms <= 0 ? 0.0 : ms);
    assign(currentMs_, target, EditorField::currentMs);
    auto left = std::make_shared<int>(cameraOutput_ ? 2 : 1);
    auto finished = [weak = weak(), left, done = std::move(done)] {
        if (--*left > 0) {
            return;
        }
        if (const auto model = weak.lock()) {
            model->bumpRevision();
            model->prioritizeAutoMask();
            model->prerollIfPaused();
        }
        if (done) {
            done();
        }
    };
    if (cameraOutput_) {
        cameraPlayer_->seek(target, finished);
    }
    player_->seek(target, finished);
}

void EditorModel::pause() {
    if (pendingStart_) {
        *pendingStart_ = false;
        pendingStart_.reset();
    }
    player_->pause();
    cameraPlayer_->pause();
    assign(isPlaying_, false, EditorField::isPlaying);
    assign(currentMs_, player_->currentMs(), EditorField::currentMs);
    prerollIfPaused();
}

void EditorModel::prerollIfPaused() {
    if (!isPlaying_ && player_->rate() == 0 && player_->hasItem() &&
        player_->status() == PreviewPlayer::Status::readyToPlay) {
        player_->preroll();
    }
}

void EditorModel::play() {
    if (host_.isExporting(url_)) {
        return;
    }
    setOpenAutoCoverID(std::nullopt);
    if (previewMs_) {
        assign(previewMs_, std::optional<double>(), EditorField::previewMs);
        player_->seek(currentMs_);
        if (cameraOutput_) {
            cameraPlayer_->seek(currentMs_);
        }
    }
    const ExportRange::PlaybackRun run = ExportRange::playbackRun(currentMs_, exportRangeMs(), durationMs_);
    isPlayingMarkedPart_ = run.isInsideSpan;
    assign(isPlaying_, true, EditorField::isPlaying);
    if (run.startMs == currentMs_) {
        startPlayers();
        return;
    }
    seekThenStartPlayers(run.startMs);
}

void EditorModel::startPlayers() {
    if (pendingStart_) {
        *pendingStart_ = false;
        pendingStart_.reset();
    }
    const bool ready = player_->status() == PreviewPlayer::Status::readyToPlay &&
                       (!cameraOutput_ || cameraPlayer_->status() == PreviewPlayer::Status::readyToPlay);
    if (!ready) {
        startPlayersWhenReady();
        return;
    }
    const double host = clock_->nowSeconds();
    player_->setRate(1, host);
    if (cameraPlayer_->status() == PreviewPlayer::Status::readyToPlay) {
        cameraPlayer_->setRate(1, host);
    }
}

void EditorModel::startPlayersWhenReady() {
    auto active = std::make_shared<bool>(true);
    pendingStart_ = active;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(readinessDeadlineSeconds);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [weak = weak(), active, deadline, poll] {
        const auto model = weak.lock();
        if (!model || !*active || !model->isPlaying_) {
            *poll = nullptr;
            return;
        }
        const bool ready = model->player_->status() == PreviewPlayer::Status::readyToPlay &&
                           (!model->cameraOutput_ ||
                            model->cameraPlayer_->status() == PreviewPlayer::Status::readyToPlay);
        if (ready) {
            model->pendingStart_.reset();
            *poll = nullptr;
            model->startPlayers();
            return;
        }
        const bool failed = model->player_->status() == PreviewPlayer::Status::failed ||
                            model->cameraPlayer_->status() == PreviewPlayer::Status::failed;
        if (!failed && std::chrono::steady_clock::now() < deadline) {
            QTimer::singleShot(10, [poll] {
                if (*poll) {
                    (*poll)();
                }
            });
            return;
        }
        model->pendingStart_.reset();
        *poll = nullptr;
        model->player_->playImmediately(1);
        if (model->cameraOutput_) {
            model->cameraPlayer_->playImmediately(1);
        }
    };
    QTimer::singleShot(10, [poll] {
        if (*poll) {
            (*poll)();
        }
    });
}

void EditorModel::step(int frames) {
    pause();
    MainQueue::post([weak = weak(), frames] {
        if (const auto model = weak.lock()) {
            model->seek(model->currentMs_ + frames * frameMs);
        }
    });
}

void EditorModel::setHoverPreview(std::optional<double> ms) {
    if (isPlaying_) {
        return;
    }
    std::optional<double> value;
    if (ms) {
        double rounded = std::round(*ms / frameMs) * frameMs;
        if (rounded <= 0) {
            rounded = 0;
        }
        value = std::min(rounded, durationMs_);
    }
    if (value == previewMs_) {
        return;
    }
    assign(previewMs_, value, EditorField::previewMs);
    const double target = value ? *value : currentMs_;
    player_->seek(target);
    if (cameraOutput_) {
        cameraPlayer_->seek(target);
    }
}

void EditorModel::playbackTick(double ms) {
    if (!isPlaying_ || isRestartingLoop_) {
        return;
    }
    assign(currentMs_, ms, EditorField::currentMs);
    if (cameraOutput_) {
        const double screenMs = player_->currentMs();
        if (std::abs(screenMs - cameraPlayer_->currentMs()) > cameraDriftSeconds * 1000) {
            cameraPlayer_->seek(screenMs);
        }
    }
    const std::optional<ClosedRange> range = exportRangeMs();
    const bool endsAtRange = isPlayingMarkedPart_ && range.has_value();
    const double end = endsAtRange ? range->upperBound : durationMs_;
    if (currentMs_ < end - endThresholdMs) {
        return;
    }
    if (loopsPlayback_) {
        restartLoop();
        return;
    }
    pause();
    if (endsAtRange) {
        MainQueue::post([weak = weak(), end] {
            if (const auto model = weak.lock()) {
                model->seek(end);
            }
        });
    }
}

void EditorModel::seekThenStartPlayers(double target) {
    assign(isRestartingLoop_, true, EditorField::isRestartingLoop);
    seek(target, [weak = weak()] {
        const auto model = weak.lock();
        if (!model) {
            return;
        }
        if (model->isPlaying_) {
            model->startPlayers();
        }
        model->assign(model->isRestartingLoop_, false, EditorField::isRestartingLoop);
    });
}

void EditorModel::restartLoop() {
    if (isRestartingLoop_) {
        return;
    }
    const std::optional<ClosedRange> range = exportRangeMs();
    const double target = isPlayingMarkedPart_ && range ? range->lowerBound : 0;
    seekThenStartPlayers(target);
}

}  // namespace tavrin

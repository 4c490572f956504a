#include "TavrinCore/Editor/PreviewPlayer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

#include "TavrinCore/Editor/AudioOutput.h"
#include "TavrinCore/Editor/MainQueue.h"
#include "TavrinCore/Media/CompositionAudioRenderer.h"
#include "TavrinCore/Media/CompositionVideoReader.h"

namespace tavrin {

namespace {

// Pictures decoded ahead of the one shown.
constexpr std::size_t decodeAheadFrames = 8;
// A frame belongs to a time when it starts no later than this after it.
constexpr double frameSlackMs = 0.5;

}  // namespace

// The item time line the player runs: the item time at the anchor, and how it moves on from there.
struct PlayerVideoOutput::Timing {
    mutable std::mutex lock;
    double rate = 0;
    double anchorMs = 0;
    double anchorHost = 0;
    double endMs = 0;
    std::shared_ptr<PlaybackClock> clock;

    double itemMs(double hostSeconds) const {
        const std::lock_guard guard(lock);
        if (rate == 0) {
            return anchorMs;
        }
        const double ms = anchorMs + std::max(0.0, hostSeconds - anchorHost) * 1000 * rate;
        return std::clamp(ms, 0.0, std::max(endMs, anchorMs));
    }
};

// --- Video output

PlayerVideoOutput::PlayerVideoOutput(PlayerItem item, std::shared_ptr<Timing> timing)
    : timing_(std::move(timing)),
      frameMs_(item.videoComposition ? item.videoComposition->frameDuration.toMilliseconds() : 1000.0 / 60.0),
      endMs_(item.composition.duration().toMilliseconds()),
      item_(std::move(item)) {
    worker_ = std::jthread([this](std::stop_token stop) { decodeLoop(stop); });
}

PlayerVideoOutput::~PlayerVideoOutput() {
    worker_.request_stop();
    wake_.notify_all();
}

std::uint64_t PlayerVideoOutput::restart(double ms) {
    const std::lock_guard guard(lock_);
    ++generation_;
    nextMs_ = std::clamp(ms, 0.0, std::max(0.0, endMs_));
    queue_.clear();
    primed_ = false;
    handedMs_.reset();
    wake_.notify_all();
    return generation_;
}

void PlayerVideoOutput::decodeLoop(std::stop_token stop) {
    CompositionVideoReader reader(item_.composition, item_.videoComposition);
    std::unique_lock guard(lock_);
    while (!stop.stop_requested()) {
        const auto idle = [&] {
            return generation_ == 0 || failed_ || (nextMs_ >= endMs_ && primed_) ||
                   queue_.size() >= decodeAheadFrames;
        };
        if (idle()) {
            wake_.wait(guard, stop, [&] { return !idle(); });
            continue;
        }
        // A decoder that fell behind the running time goes on from the picture due now.
        if (primed_ && timing_->clock != nullptr) {
            const double dueMs = timing_->itemMs(timing_->clock->nowSeconds());
            if (nextMs_ < dueMs - frameMs_) {
                const double caughtUp = std::floor(dueMs / frameMs_ + 1e-9) * frameMs_;
                dropped_ += std::llround((caughtUp - nextMs_) / frameMs_);
                nextMs_ = caughtUp;
            }
        }
        const std::uint64_t generation = generation_;
        const double ms = nextMs_;
        guard.unlock();
        QImage image;
        bool broke = false;
        try {
            image = reader.imageAt(MediaTime::milliseconds(std::min(ms, std::max(0.0, endMs_ - frameSlackMs))));
        } catch (const std::exception&) {
            broke = true;
        }
        guard.lock();
        if (generation != generation_) {
            continue;
        }
        // A picture ready only after its time on screen has passed came too late to be shown.
        if (primed_ && timing_->clock != nullptr && timing_->itemMs(timing_->clock->nowSeconds()) > ms + 2 * frameMs_) {
            ++dropped_;
        }
        if (broke) {
            failed_ = true;
        } else if (!image.isNull()) {
            queue_.push_back(PlayerFrame{std::make_shared<const QImage>(std::move(image)), ms});
        }
        nextMs_ = (std::floor(ms / frameMs_ + 1e-9) + 1) * frameMs_;
        if (!primed_) {
            primed_ = true;
            if (onPrimed_) {
                const auto primed = onPrimed_;
                guard.unlock();
                primed(generation);
                guard.lock();
            }
        }
    }
}

std::optional<PlayerFrame> PlayerVideoOutput::copyFrame(double itemMs) {
    const std::lock_guard guard(lock_);
    std::size_t found = queue_.size();
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i].ms <= itemMs + frameSlackMs) {
            found = i;
        } else {
            break;
        }
    }
    if (found == queue_.size()) {
        return std::nullopt;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(found));
    wake_.notify_all();
    const PlayerFrame& frame = queue_.front();
    if (handedMs_ && *handedMs_ == frame.ms && handedGeneration_ == generation_) {
        return std::nullopt;
    }
    handedMs_ = frame.ms;
    handedGeneration_ = generation_;
    ++presented_;
    return frame;
}

double PlayerVideoOutput::itemMsForHost(double hostSeconds) const { return timing_->itemMs(hostSeconds); }

std::int64_t PlayerVideoOutput::droppedFrames() const {
    const std::lock_guard guard(lock_);
    return dropped_;
}

std::int64_t PlayerVideoOutput::presentedFrames() const {
    const std::lock_guard guard(lock_);
    return presented_;
}

// --- Sound

// The item's sound, rendered for the audio output's thread at the player's time.
struct PreviewPlayer::AudioState {
    std::mutex lock;
    std::unique_ptr<CompositionAudioRenderer> renderer;
    std::shared_ptr<PlayerVideoOutput::Timing> timing;
    PlaybackClock* clock = nullptr;
    AudioOutput* output = nullptr;
    std::int64_t position = -1;
    float volume = 1;
    bool muted = false;

    void pull(float* out, int frames) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * CompositionAudioRenderer::channelCount, 0.0f);
        const std::lock_guard guard(lock);
        if (!renderer || !timing) {
            return;
        }
        double rate = 0;
        {
            const std::lock_guard timingGuard(timing->lock);
            rate = timing->rate;
        }
        if (rate == 0) {
            position = -1;
            return;
        }
        // What is rendered now is heard after the output's latency: render the time it will be heard at.
        const double ms = timing->itemMs(clock->nowSeconds() + output->latencySeconds());
        const auto due = static_cast<std::int64_t>(std::llround(ms * CompositionAudioRenderer::sampleRate / 1000));
        // Rendering continues where it ended while it keeps within 20 ms of the clock; a seek or a stall moves it.
        if (position < 0 || std::llabs(due - position) > CompositionAudioRenderer::sampleRate / 50) {
            position = due;
        }
        if (position >= renderer->frameCount()) {
            return;
        }
        try {
            renderer->render(position, frames, out);
        } catch (const std::exception&) {
            std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * CompositionAudioRenderer::channelCount, 0.0f);
        }
        position += frames;
        const float gain = muted ? 0.0f : volume;
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(frames) * CompositionAudioRenderer::channelCount;
             ++i) {
            out[i] *= gain;
        }
    }
};

// --- Player

struct PreviewPlayer::TimerBox {
    QTimer timer;
};

PreviewPlayer::PreviewPlayer(std::shared_ptr<PlaybackClock> clock, std::shared_ptr<AudioOutput> audio)
    : clock_(std::move(clock)),
      audio_(std::move(audio)),
      timing_(std::make_shared<PlayerVideoOutput::Timing>()),
      alive_(std::make_shared<bool>(true)) {
    timing_->clock = clock_;
    if (clock_->isManual()) {
        clockListener_ = clock_->addListener([this] { tick(); });
    } else {
        timer_ = std::make_unique<TimerBox>();
        timer_->timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_->timer, &QTimer::timeout, [this] { tick(); });
    }
    if (audio_) {
        audioState_ = std::make_shared<AudioState>();
        audioState_->clock = clock_.get();
        audioState_->output = audio_.get();
        audio_->start([state = audioState_](float* out, int frames) { state->pull(out, frames); });
    }
}

PreviewPlayer::~PreviewPlayer() {
    *alive_ = false;
    if (audio_) {
        audio_->stop();
    }
    if (clockListener_ != 0) {
        clock_->removeListener(clockListener_);
    }
}

std::shared_ptr<PlayerVideoOutput> PreviewPlayer::replaceItem(PlayerItem item) {
    const double endMs = item.composition.duration().toMilliseconds();
    if (audioState_) {
        auto renderer = std::make_unique<CompositionAudioRenderer>(item.composition, item.audioMix);
        const std::lock_guard guard(audioState_->lock);
        audioState_->renderer = std::move(renderer);
        audioState_->timing = timing_;
        audioState_->position = -1;
    }
    {
        const std::lock_guard guard(timing_->lock);
        timing_->anchorMs = 0;
        timing_->anchorHost = clock_->nowSeconds();
        timing_->endMs = endMs;
    }
    std::shared_ptr<PlayerVideoOutput> output(new PlayerVideoOutput(std::move(item), timing_));
    {
        const std::lock_guard guard(output->lock_);
        output->onPrimed_ = [this, alive = std::weak_ptr<bool>(alive_), raw = output.get()](std::uint64_t generation) {
            MainQueue::post([this, alive, raw, generation] {
                const auto living = alive.lock();
                if (!living || !*living || output_.get() != raw) {
                    return;
                }
                if (pendingSeekDone_ && seekSerial_ == generation) {
                    auto done = std::move(pendingSeekDone_);
                    pendingSeekDone_ = nullptr;
                    done();
                }
            });
        };
    }
    if (pendingSeekDone_) {
        auto done = std::move(pendingSeekDone_);
        pendingSeekDone_ = nullptr;
        done();
    }
    seekSerial_ = output->restart(0);
    output_ = output;
    return output;
}

PreviewPlayer::Status PreviewPlayer::status() const {
    if (!output_) {
        return Status::unknown;
    }
    const std::lock_guard guard(output_->lock_);
    if (output_->failed_) {
        return Status::failed;
    }
    return output_->primed_ || output_->generation_ > 1 || output_->presented_ > 0 ? Status::readyToPlay
                                                                                    : Status::unknown;
}

double PreviewPlayer::durationMs() const {
    const std::lock_guard guard(timing_->lock);
    return timing_->endMs;
}

void PreviewPlayer::setRate(double rate, double atHostSeconds) {
    const double now = currentMs();
    {
        const std::lock_guard guard(timing_->lock);
        timing_->anchorMs = now;
        timing_->anchorHost = atHostSeconds;
        timing_->rate = rate;
    }
    rate_ = rate;
    armTimer();
    // Observers hear of the new timing after the caller is done, as with every other time report.
    MainQueue::post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (const auto living = alive.lock(); living && *living) {
            tellObservers(true);
        }
    });
}

double PreviewPlayer::currentMs() const { return timing_->itemMs(clock_->nowSeconds()); }

void PreviewPlayer::seek(double ms, std::function<void()> done) {
    if (pendingSeekDone_) {
        auto previous = std::move(pendingSeekDone_);
        pendingSeekDone_ = nullptr;
        previous();
    }
    {
        const std::lock_guard guard(timing_->lock);
        timing_->anchorMs = std::max(0.0, ms);
        timing_->anchorHost = clock_->nowSeconds();
    }
    if (audioState_) {
        const std::lock_guard guard(audioState_->lock);
        audioState_->position = -1;
    }
    if (!output_) {
        if (done) {
            MainQueue::post(std::move(done));
        }
        return;
    }
    pendingSeekDone_ = std::move(done);
    seekSerial_ = output_->restart(ms);
}

void PreviewPlayer::preroll() {
    if (output_) {
        output_->wake_.notify_all();
    }
}

void PreviewPlayer::setVolume(float volume) {
    volume_ = volume;
    if (audioState_) {
        const std::lock_guard guard(audioState_->lock);
        audioState_->volume = volume;
    }
}

void PreviewPlayer::setMuted(bool muted) {
    muted_ = muted;
    if (audioState_) {
        const std::lock_guard guard(audioState_->lock);
        audioState_->muted = muted;
    }
}

std::uint64_t PreviewPlayer::addPeriodicObserver(double intervalMs, std::function<void(double)> observer) {
    const std::uint64_t token = nextObserver_++;
    observers_.emplace(token, Observer{intervalMs, std::move(observer), std::nullopt});
    armTimer();
    return token;
}

void PreviewPlayer::removeObserver(std::uint64_t token) {
    observers_.erase(token);
    armTimer();
}

void PreviewPlayer::armTimer() {
    if (!timer_) {
        return;
    }
    if (rate_ == 0 || observers_.empty()) {
        timer_->timer.stop();
        return;
    }
    double interval = observers_.begin()->second.intervalMs;
    for (const auto& entry : observers_) {
        interval = std::min(interval, entry.second.intervalMs);
    }
    const int wanted = std::max(1, static_cast<int>(std::lround(interval / 4)));
    if (!timer_->timer.isActive() || timer_->timer.interval() != wanted) {
        timer_->timer.start(wanted);
    }
}

void PreviewPlayer::tick() {
    if (rate_ != 0) {
        tellObservers(false);
    }
}

void PreviewPlayer::tellObservers(bool always) {
    const double now = currentMs();
    std::vector<std::uint64_t> tokens;
    for (const auto& entry : observers_) {
        tokens.push_back(entry.first);
    }
    for (const std::uint64_t token : tokens) {
        const auto found = observers_.find(token);
        if (found == observers_.end()) {
            continue;
        }
        Observer& observer = found->second;
        const bool reachedEnd = now >= durationMs() && observer.lastMs != now;
        if (!always && !reachedEnd && observer.lastMs &&
            std::abs(now - *observer.lastMs) < observer.intervalMs - 1e-6) {
            continue;
        }
        observer.lastMs = now;
        const auto callback = observer.callback;
        callback(now);
    }
}

}  // namespace tavrin

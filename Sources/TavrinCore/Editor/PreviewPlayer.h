#pragma once

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "TavrinCore/Editor/PlaybackClock.h"
#include "TavrinCore/Media/AudioMix.h"
#include "TavrinCore/Media/Composition.h"
#include "TavrinCore/Media/VideoComposition.h"

namespace tavrin {

class AudioOutput;

// What a player plays: a composition on the output time line with how its video tracks are drawn and its audio
// tracks mixed.
struct PlayerItem {
    Composition composition;
    std::optional<VideoComposition> videoComposition;
    std::optional<AudioMix> audioMix;
};

// One decoded picture of an item and the item time it shows from, in ms.
struct PlayerFrame {
    std::shared_ptr<const QImage> image;
    double ms = 0;
};

// The pictures of one player item, decoded ahead on a thread of its own. Every seek starts a new generation;
// frames decoded for an older generation or an older item are never handed out.
class PlayerVideoOutput {
public:
    ~PlayerVideoOutput();
    PlayerVideoOutput(const PlayerVideoOutput&) = delete;
    PlayerVideoOutput& operator=(const PlayerVideoOutput&) = delete;

    // The picture shown at an item time when it is another than the one handed out last; none when nothing new
    // is decoded for that time yet.
    std::optional<PlayerFrame> copyFrame(double itemMs);
    // The item time shown at a host time, by the player's timing.
    double itemMsForHost(double hostSeconds) const;
    // Pictures the decoder had not ready in time while the time ran: skipped to catch up, or finished after
    // their time on screen had passed.
    std::int64_t droppedFrames() const;
    // Frames handed out so far.
    std::int64_t presentedFrames() const;

private:
    friend class PreviewPlayer;
    struct Timing;
    PlayerVideoOutput(PlayerItem item, std::shared_ptr<Timing> timing);

    void decodeLoop(std::stop_token stop);
    // Starts a generation at the time; gives its number.
    std::uint64_t restart(double ms);

    const std::shared_ptr<Timing> timing_;
    const double frameMs_;
    const double endMs_;

    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    std::uint64_t generation_ = 0;
    double nextMs_ = 0;
    bool failed_ = false;
    // The first frame of the generation is decoded.
    bool primed_ = false;
    std::deque<PlayerFrame> queue_;
    std::uint64_t handedGeneration_ = 0;
    std::optional<double> handedMs_;
    std::int64_t dropped_ = 0;
    std::int64_t presented_ = 0;
    std::function<void(std::uint64_t generation)> onPrimed_;
    PlayerItem item_;
    std::jthread worker_;
};

// Plays a player item against a host clock: the item time runs at the rate from an anchor, pictures are decoded
// ahead on the output's thread, and sound, when an audio output is given, is rendered from the item's audio at
// the same time line. Used on the main thread; seek completions and time observers run there.
class PreviewPlayer {
public:
    enum class Status { unknown, readyToPlay, failed };

    explicit PreviewPlayer(std::shared_ptr<PlaybackClock> clock, std::shared_ptr<AudioOutput> audio = nullptr);
    ~PreviewPlayer();
    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    // Puts a new item on the player, at time 0 and paused rate kept; gives the item's video output.
    std::shared_ptr<PlayerVideoOutput> replaceItem(PlayerItem item);
    bool hasItem() const { return static_cast<bool>(output_); }
    Status status() const;
    double durationMs() const;

    double rate() const { return rate_; }
    // Runs at the rate from the current time, starting at the host time.
    void setRate(double rate, double atHostSeconds);
    void playImmediately(double rate) { setRate(rate, clock_->nowSeconds()); }
    void pause() { setRate(0, clock_->nowSeconds()); }
    double currentMs() const;
    // Moves to the time exactly; `done` runs on the main thread once the picture there is decoded, or at once
    // when the player has no item. A newer seek completes an older one early.
    void seek(double ms, std::function<void()> done = {});
    // Decodes the picture at the current time ahead of a start.
    void preroll();

    void setVolume(float volume);
    float volume() const { return volume_; }
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

    // Calls the observer with the current time every interval while the time advances, and whenever the rate
    // changes.
    std::uint64_t addPeriodicObserver(double intervalMs, std::function<void(double ms)> observer);
    void removeObserver(std::uint64_t token);

    PlaybackClock& clock() const { return *clock_; }

private:
    struct Observer {
        double intervalMs;
        std::function<void(double)> callback;
        std::optional<double> lastMs;
    };
    struct AudioState;

    void tick();
    void tellObservers(bool always);
    void restartAudio();
    void armTimer();

    std::shared_ptr<PlaybackClock> clock_;
    std::shared_ptr<AudioOutput> audio_;
    std::shared_ptr<PlayerVideoOutput::Timing> timing_;
    std::shared_ptr<PlayerVideoOutput> output_;
    std::shared_ptr<AudioState> audioState_;
    double rate_ = 0;
    float volume_ = 1;
    bool muted_ = false;
    std::uint64_t seekSerial_ = 0;
    std::function<void()> pendingSeekDone_;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserver_ = 1;
    std::uint64_t clockListener_ = 0;
    std::shared_ptr<bool> alive_;
    struct TimerBox;
    std::unique_ptr<TimerBox> timer_;
};

}  // namespace tavrin

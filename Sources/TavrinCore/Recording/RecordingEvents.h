#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "TavrinCore/AI/AIRecordingClaims.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// One subscriber's stream of recording events: it buffers without limit, so nothing is lost however slowly it is
// read, and may be read from any thread. Dropping it ends the subscription.
class RecordingEventStream {
public:
    struct Buffer {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<AIRecordingEvent> events;
    };

    RecordingEventStream(std::shared_ptr<Buffer> buffer, std::function<void()> onEnd);
    ~RecordingEventStream();
    RecordingEventStream(const RecordingEventStream&) = delete;
    RecordingEventStream& operator=(const RecordingEventStream&) = delete;

    // The next event, waiting for it until the deadline; none when none came.
    std::optional<AIRecordingEvent> next(std::chrono::milliseconds deadline);
    // The next event when one is waiting.
    std::optional<AIRecordingEvent> poll();

private:
    std::shared_ptr<Buffer> buffer_;
    std::function<void()> onEnd_;
};

// The subscribers of the recording events. Used on the main thread; the streams it makes are read anywhere.
class RecordingEventHub {
public:
    // A new, independent subscriber. When its stream is dropped, `removeLater` is handed the work that forgets it,
    // to run on the hub's thread.
    std::unique_ptr<RecordingEventStream> subscribe(std::function<void(std::function<void()>)> removeLater);
    // Hands the event to every current subscriber; with none it is lost.
    void emit(const AIRecordingEvent& event);
    std::size_t subscriberCount() const { return subscribers_.size(); }

private:
    std::map<UUID, std::weak_ptr<RecordingEventStream::Buffer>> subscribers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin

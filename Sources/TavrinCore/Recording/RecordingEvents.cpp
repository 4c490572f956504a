#include "TavrinCore/Recording/RecordingEvents.h"

namespace tavrin {

RecordingEventStream::RecordingEventStream(std::shared_ptr<Buffer> buffer, std::function<void()> onEnd)
    : buffer_(std::move(buffer)), onEnd_(std::move(onEnd)) {}

RecordingEventStream::~RecordingEventStream() {
    if (onEnd_) {
        onEnd_();
    }
}

std::optional<AIRecordingEvent> RecordingEventStream::next(std::chrono::milliseconds deadline) {
    std::unique_lock lock(buffer_->mutex);
    if (!buffer_->arrived.wait_for(lock, deadline, [&] { return !buffer_->events.empty(); })) {
        return std::nullopt;
    }
    AIRecordingEvent event = std::move(buffer_->events.front());
    buffer_->events.pop_front();
    return event;
}

std::optional<AIRecordingEvent> RecordingEventStream::poll() { return next(std::chrono::milliseconds(0)); }

std::unique_ptr<RecordingEventStream> RecordingEventHub::subscribe(
    std::function<void(std::function<void()>)> removeLater) {
    auto buffer = std::make_shared<RecordingEventStream::Buffer>();
    const UUID key = UUID::random();
    subscribers_[key] = buffer;
    std::weak_ptr<bool> alive = alive_;
    return std::make_unique<RecordingEventStream>(buffer, [this, key, alive, removeLater = std::move(removeLater)] {
        removeLater([this, key, alive] {
            if (alive.lock()) {
                subscribers_.erase(key);
            }
        });
    });
}

void RecordingEventHub::emit(const AIRecordingEvent& event) {
    for (const auto& [key, weak] : subscribers_) {
        if (const auto buffer = weak.lock()) {
            {
                std::lock_guard lock(buffer->mutex);
                buffer->events.push_back(event);
            }
            buffer->arrived.notify_all();
        }
    }
}

}  // namespace tavrin

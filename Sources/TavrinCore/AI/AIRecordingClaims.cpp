#include "TavrinCore/AI/AIRecordingClaims.h"

namespace tavrin {

bool AIRecordingClaims::isAIRecordingRunning() const {
    return token_.has_value() && status_.kind == Status::Kind::running;
}

void AIRecordingClaims::aiStarted(UUID token) {
    token_ = token;
    status_ = Status{};
}

void AIRecordingClaims::handle(const AIRecordingEvent& event) {
    if (!event.aiToken || !token_ || *token_ != *event.aiToken || status_.kind != Status::Kind::running) {
        return;
    }
    if (event.kind == AIRecordingEvent::Kind::finished) {
        status_ = Status{Status::Kind::finished, event.project};
    } else {
        status_ = Status{Status::Kind::ended, {}};
    }
}

AIRecordingClaims::WaitStart AIRecordingClaims::beginWait() {
    if (!token_) {
        return WaitStart{};
    }
    switch (status_.kind) {
    case Status::Kind::finished: {
        WaitStart answer{WaitStart::Kind::ready, status_.project, {}};
        token_.reset();
        return answer;
    }
    case Status::Kind::running: return WaitStart{WaitStart::Kind::wait, {}, *token_};
    case Status::Kind::ended: token_.reset(); return WaitStart{WaitStart::Kind::ended, {}, {}};
    }
    return WaitStart{};
}

AIRecordingClaims::Poll AIRecordingClaims::poll(UUID token) {
    if (!token_ || *token_ != token) {
        return Poll{Poll::Kind::ended, {}};
    }
    switch (status_.kind) {
    case Status::Kind::finished: {
        Poll answer{Poll::Kind::ready, status_.project};
        token_.reset();
        return answer;
    }
    case Status::Kind::running: return Poll{Poll::Kind::waiting, {}};
    case Status::Kind::ended: token_.reset(); return Poll{Poll::Kind::ended, {}};
    }
    return Poll{Poll::Kind::ended, {}};
}

void AIRecordingClaims::claim(UUID token) {
    if (token_ && *token_ == token) {
        token_.reset();
    }
}

}  // namespace tavrin

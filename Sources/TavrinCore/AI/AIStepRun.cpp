#include "TavrinCore/AI/AIStepRun.h"

#include <algorithm>
#include <vector>

namespace tavrin::AIStepRun {

namespace {

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        text += texts[i];
    }
    return text;
}

Outcome failed(std::vector<std::string> texts, std::string line) {
    texts.push_back(std::move(line));
    return Outcome{joined(texts), true, false, std::nullopt};
}

std::string notDone(std::int64_t stepNumber, const std::string& why) {
    return "Step " + std::to_string(stepNumber) + " wasn't done: " + why;
}

}  // namespace

Outcome run(const UUID& session, std::int64_t index, std::int64_t count, std::optional<std::int64_t> elementRef,
            const std::optional<StepFix>& fix, bool screenshot, const Send& send) {
    std::vector<std::string> texts;
    const std::int64_t steps = std::max<std::int64_t>(count, 1);
    for (std::int64_t i = 0; i < steps; ++i) {
        const auto request = AIControlRequest::performStep(session, index + i, i == 0 ? elementRef : std::nullopt,
                                                           screenshot && i == count - 1,
                                                           i == 0 ? fix : std::nullopt);
        AIControlReply reply;
        try {
            reply = send(request);
        } catch (const std::exception& error) {
            if (texts.empty()) {
                throw;
            }
            return failed(std::move(texts), notDone(index + i + 1, error.what()));
        }
        const std::string text = reply.message.value_or("Tavrin didn't say how the step went.");
        if (reply.step == "stopped") {
            return failed(std::move(texts), text);
        }
        if (reply.step == "refused") {
            const bool first = texts.empty();
            return failed(std::move(texts), first ? text : notDone(index + i + 1, text));
        }
        texts.push_back(text);
        const bool finished = reply.sessionPhase == "finished";
        if (finished || i == count - 1) {
            return Outcome{joined(texts), false, finished, std::move(reply)};
        }
    }
    return failed(std::move(texts), "Tavrin didn't say how the steps went.");
}

}  // namespace tavrin::AIStepRun

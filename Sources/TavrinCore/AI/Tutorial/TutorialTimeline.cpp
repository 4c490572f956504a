#include "TavrinCore/AI/Tutorial/TutorialTimeline.h"

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {

namespace {

// A step time object: "start_ms" and "end_ms".
struct StoredStepTime {
    static StepTime decode(const JSONDecoder& decoder) {
        return {decoder.required<double>("start_ms"), decoder.required<double>("end_ms")};
    }
    static JSONTree encode(const StepTime& time) {
        JSONObjectEncoder encoder;
        encoder.required("start_ms", time.startMs);
        encoder.required("end_ms", time.endMs);
        return std::move(encoder).tree();
    }
};

// A rectangle object: "x", "y", "width", "height", written from its minimum corner with sizes not negative.
struct StoredRect {
    static Rect decode(const JSONDecoder& decoder) {
        return Rect(decoder.required<double>("x"), decoder.required<double>("y"), decoder.required<double>("width"),
                    decoder.required<double>("height"));
    }
    static JSONTree encode(const Rect& rect) {
        const Rect normalized = rect.standardized();
        JSONObjectEncoder encoder;
        encoder.required("x", normalized.x());
        encoder.required("y", normalized.y());
        encoder.required("width", normalized.width());
        encoder.required("height", normalized.height());
        return std::move(encoder).tree();
    }
};

template <class Coding, class T>
std::map<std::string, T> decodeMap(const JSONDecoder& decoder) {
    const auto* object = decoder.tree().objectIf();
    if (object == nullptr) {
        decoder.typeMismatch("Dictionary");
    }
    std::map<std::string, T> result;
    for (const auto& [key, value] : *object) {
        result.emplace(key, Coding::decode(decoder.member(key)));
    }
    return result;
}

template <class Coding, class T>
JSONTree encodeMap(const std::map<std::string, T>& values) {
    JSONTree::Object object;
    for (const auto& [key, value] : values) {
        object.emplace(key, Coding::encode(value));
    }
    return JSONTree(std::move(object));
}

template <class Coding, class T>
std::map<std::string, T> optionalMap(const JSONDecoder& decoder, std::string_view key) {
    if (!decoder.hasValue(key)) {
        return {};
    }
    return decodeMap<Coding, T>(decoder.member(key));
}

TutorialTimeline decodeTimeline(const JSONDecoder& decoder, std::string_view times, std::string_view frames,
                                std::string_view targets) {
    TutorialTimeline timeline;
    timeline.script = decoder.required<TutorialScript>("script");
    timeline.stepTimes = decodeMap<StoredStepTime, StepTime>(decoder.member(times));
    timeline.stepFrames = optionalMap<StoredRect, Rect>(decoder, frames);
    timeline.stepTargets = optionalMap<StoredRect, Rect>(decoder, targets);
    return timeline;
}

JSONTree encodeTimeline(const TutorialTimeline& timeline, std::string_view times, std::string_view frames,
                        std::string_view targets) {
    JSONObjectEncoder encoder;
    encoder.required("script", timeline.script);
    encoder.raw(times, encodeMap<StoredStepTime>(timeline.stepTimes));
    encoder.raw(frames, encodeMap<StoredRect>(timeline.stepFrames));
    encoder.raw(targets, encodeMap<StoredRect>(timeline.stepTargets));
    return std::move(encoder).tree();
}

}  // namespace

std::filesystem::path TutorialTimeline::url(const std::filesystem::path& package) { return package / fileName; }

void TutorialTimeline::write(const std::filesystem::path& package) const {
    JSONTree file = encodeTimeline(*this, "step_times", "step_frames", "step_targets");
    file["version"] = JSONTree(version);
    requireFiniteNumbers(file);
    AtomicFile::write(url(package), JSONTree::data(JSONTree::writable(JSONTree::shortestNumbers(file)), true));
}

std::optional<TutorialTimeline> TutorialTimeline::read(const std::filesystem::path& package) {
    const auto bytes = FileBytes::read(url(package));
    if (!bytes) {
        return std::nullopt;
    }
    try {
        const JSONTree file = JSONTree::objectFrom(*bytes);
        const JSONDecoder decoder(file);
        if (decoder.required<std::int64_t>("version") != version) {
            return std::nullopt;
        }
        return decodeTimeline(decoder, "step_times", "step_frames", "step_targets");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TutorialTimeline TutorialTimeline::decode(const JSONDecoder& decoder) {
    return decodeTimeline(decoder, "stepTimes", "stepFrames", "stepTargets");
}

JSONTree TutorialTimeline::encode() const { return encodeTimeline(*this, "stepTimes", "stepFrames", "stepTargets"); }

}  // namespace tavrin

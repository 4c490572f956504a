#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

LoupeOptions LoupeOptions::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("radius01"), decoder.required<double>("bevelRatio"),
            decoder.required<double>("chromaticAberration"), decoder.required<bool>("hasGlassOptics")};
}

JSONTree LoupeOptions::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("radius01", radius01);
    encoder.required("bevelRatio", bevelRatio);
    encoder.required("chromaticAberration", chromaticAberration);
    encoder.required("hasGlassOptics", hasGlassOptics);
    return std::move(encoder).tree();
}

ZoomRange ZoomRange::decode(const JSONDecoder& decoder) {
    ZoomRange range;
    range.id = decoder.required<std::string>("id");
    range.zoom = decoder.required<double>("zoom");
    range.type = decoder.required<std::string>("type");
    range.manualTargetPoint = decoder.required<Point01>("manualTargetPoint");
    range.isDisabled = decoder.required<bool>("isDisabled");
    range.sourceStartMs = decoder.required<double>("sourceStartMs");
    range.sourceEndMs = decoder.required<double>("sourceEndMs");
    range.hasInstantAnimation = decoder.required<bool>("hasInstantAnimation");
    range.presentation = decoder.optional<std::string>("presentation");
    range.loupeOptions = decoder.optional<LoupeOptions>("loupeOptions");
    return range;
}

JSONTree ZoomRange::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("zoom", zoom);
    encoder.required("type", type);
    encoder.required("manualTargetPoint", manualTargetPoint);
    encoder.required("isDisabled", isDisabled);
    encoder.required("sourceStartMs", sourceStartMs);
    encoder.required("sourceEndMs", sourceEndMs);
    encoder.required("hasInstantAnimation", hasInstantAnimation);
    encoder.optional("presentation", presentation);
    encoder.optional("loupeOptions", loupeOptions);
    return std::move(encoder).tree();
}

}  // namespace tavrin

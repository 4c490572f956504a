#include "TavrinCore/Model/OutputConfig.h"

#include "TavrinCore/Foundation/NumberText.h"

namespace tavrin {

OutputConfig OutputConfig::decode(const JSONDecoder& decoder) {
    OutputConfig output;
    if (const JSONTree* stored = decoder.tree().find("aspectRatio"); stored != nullptr && stored->isString()) {
        output.aspectRatio = *stored->stringIf();
    } else {
        output.aspectRatio = NumberText::description(decoder.required<double>("aspectRatio"));
    }
    output.paddingRatio01 = decoder.required<double>("paddingRatio01");
    output.avoidEmptyZoomArea = decoder.required<bool>("avoidEmptyZoomArea");
    return output;
}

JSONTree OutputConfig::encode() const {
    JSONObjectEncoder encoder;
    if (const auto number = NumberText::parse(aspectRatio)) {
        encoder.required("aspectRatio", *number);
    } else {
        encoder.required("aspectRatio", aspectRatio);
    }
    encoder.required("paddingRatio01", paddingRatio01);
    encoder.required("avoidEmptyZoomArea", avoidEmptyZoomArea);
    return std::move(encoder).tree();
}

}  // namespace tavrin

#include "TavrinCore/Model/OutputConfig.h"

#include "TavrinCore/Foundation/NumberText.h"

namespace tavrin {

std::string OutputConfig::AspectRatioCoding::decode(const JSONDecoder& decoder) const {
    if (const auto* text = decoder.tree().stringIf()) {
        return *text;
    }
    return NumberText::description(decoder.decode<double>());
}

JSONTree OutputConfig::AspectRatioCoding::encode(const std::string& text) const {
    if (const auto number = NumberText::parse(text)) {
        return JSONTree(*number);
    }
    return JSONTree(text);
}

}  // namespace tavrin

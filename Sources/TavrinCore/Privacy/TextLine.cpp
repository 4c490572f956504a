#include "TavrinCore/Privacy/TextLine.h"

#include "TavrinCore/Foundation/GeometryCoding.h"

namespace tavrin {

TextLine TextLine::decode(const JSONDecoder& decoder) {
    TextLine line;
    line.text = decoder.required<std::string>("text");
    line.box = GeometryCoding::decodeRect(decoder.member("box"));
    if (decoder.hasValue("charBoxes")) {
        const JSONDecoder boxes = decoder.member("charBoxes");
        if (!boxes.tree().isArray()) {
            boxes.typeMismatch("Array");
        }
        std::vector<Rect> rects;
        rects.reserve(boxes.count());
        for (std::size_t i = 0; i < boxes.count(); ++i) {
            rects.push_back(GeometryCoding::decodeRect(boxes.element(i)));
        }
        line.charBoxes = std::move(rects);
    }
    return line;
}

JSONTree TextLine::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("text", text);
    encoder.raw("box", GeometryCoding::encode(box));
    if (charBoxes) {
        JSONTree::Array boxes;
        boxes.reserve(charBoxes->size());
        for (const Rect& rect : *charBoxes) {
            boxes.push_back(GeometryCoding::encode(rect));
        }
        encoder.raw("charBoxes", JSONTree(std::move(boxes)));
    }
    return std::move(encoder).tree();
}

}  // namespace tavrin

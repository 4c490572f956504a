#include "TavrinCore/AI/GuideShotRequest.h"

#include "TavrinCore/AI/AIDecoding.h"
#include "TavrinCore/Foundation/GeometryCoding.h"

namespace tavrin {

using AIDecoding::required;

namespace {

template <class E>
E rawValue(const JSONDecoder& decoder, std::initializer_list<std::pair<const char*, E>> cases, const char* typeName) {
    const auto text = JSONCoding<std::string>::decode(decoder);
    for (const auto& [name, value] : cases) {
        if (text == name) {
            return value;
        }
    }
    decoder.dataCorrupted("Cannot initialize " + std::string(typeName) + " from invalid String value " + text);
}

}  // namespace

GuideMark JSONCoding<GuideMark>::decode(const JSONDecoder& decoder) {
    return rawValue<GuideMark>(
        decoder, {{"arrow", GuideMark::arrow}, {"highlight", GuideMark::highlight}, {"none", GuideMark::none}},
        "GuideMark");
}

JSONTree JSONCoding<GuideMark>::encode(GuideMark mark) {
    return JSONTree(mark == GuideMark::arrow ? "arrow" : mark == GuideMark::highlight ? "highlight" : "none");
}

GuideAppearance JSONCoding<GuideAppearance>::decode(const JSONDecoder& decoder) {
    return rawValue<GuideAppearance>(decoder, {{"light", GuideAppearance::light}, {"dark", GuideAppearance::dark}},
                                     "GuideAppearance");
}

JSONTree JSONCoding<GuideAppearance>::encode(GuideAppearance appearance) {
    return JSONTree(appearance == GuideAppearance::light ? "light" : "dark");
}

GuideBlur GuideBlur::decode(const JSONDecoder& decoder) {
    if (const auto element = decoder.optional<std::int64_t>("element")) {
        return ofElement(*element);
    }
    return ofRect(Rect(required<double>(decoder, "x"), required<double>(decoder, "y"), required<double>(decoder, "width"),
                       required<double>(decoder, "height")));
}

JSONTree GuideBlur::encode() const {
    JSONObjectEncoder encoder;
    if (element) {
        encoder.required("element", *element);
    } else {
        encoder.required("x", rect.origin.x);
        encoder.required("y", rect.origin.y);
        encoder.required("width", rect.size.width);
        encoder.required("height", rect.size.height);
    }
    return std::move(encoder).tree();
}

GuideShotRequest GuideShotRequest::decode(const JSONDecoder& decoder) {
    GuideShotRequest request;
    request.session = required<UUID>(decoder, "session");
    request.path = required<std::string>(decoder, "path");
    request.format = rawValue<std::string>(decoder.member("format"), {{"png", "png"}, {"jpg", "jpg"}, {"webp", "webp"}},
                                           "ImageFormat");
    request.stepIndex = decoder.optional<std::int64_t>("stepIndex");
    request.elementRef = decoder.optional<std::int64_t>("elementRef");
    request.mark = decoder.optional<GuideMark>("mark");
    request.blur = required<std::vector<GuideBlur>>(decoder, "blur");
    request.hidePrivateInfo = decoder.optional<bool>("hidePrivateInfo");
    if (decoder.hasValue("crop")) {
        request.crop = GeometryCoding::decodeRect(decoder.member("crop"));
    }
    request.label = decoder.optional<std::string>("label");
    if (decoder.hasValue("aspect")) {
        request.aspect = GeometryCoding::decodeSize(decoder.member("aspect"));
    }
    request.windowTitle = decoder.optional<std::string>("windowTitle");
    return request;
}

JSONTree GuideShotRequest::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("session", session);
    encoder.required("path", path);
    encoder.required("format", format);
    encoder.optional("stepIndex", stepIndex);
    encoder.optional("elementRef", elementRef);
    encoder.optional("mark", mark);
    encoder.required("blur", blur);
    encoder.optional("hidePrivateInfo", hidePrivateInfo);
    if (crop) {
        encoder.raw("crop", GeometryCoding::encode(*crop));
    }
    encoder.optional("label", label);
    if (aspect) {
        encoder.raw("aspect", GeometryCoding::encode(*aspect));
    }
    encoder.optional("windowTitle", windowTitle);
    return std::move(encoder).tree();
}

GuideWindowFrame GuideWindowFrame::decode(const JSONDecoder& decoder) {
    GuideWindowFrame frame;
    if (decoder.hasValue("origin")) {
        frame.origin = GeometryCoding::decodePoint(decoder.member("origin"));
    }
    frame.size = GeometryCoding::decodeSize(decoder.member("size"));
    return frame;
}

JSONTree GuideWindowFrame::encode() const {
    JSONObjectEncoder encoder;
    if (origin) {
        encoder.raw("origin", GeometryCoding::encode(*origin));
    }
    encoder.raw("size", GeometryCoding::encode(size));
    return std::move(encoder).tree();
}

}  // namespace tavrin

#include "TavrinCore/Sharing/UploadURLs.h"

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Sharing/ShareReplyFields.h"

namespace tavrin {

namespace {

void requireObject(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
}

}  // namespace

StreamingUpload StreamingUpload::decode(const JSONDecoder& decoder) {
    requireObject(decoder);
    return {decoder.required<std::string>("uploadId"), ShareReplyFields::url(decoder, "thumbnailUploadUrl")};
}

UploadPart UploadPart::decode(const JSONDecoder& decoder) {
    requireObject(decoder);
    return {decoder.required<std::int64_t>("partNumber"), ShareReplyFields::url(decoder, "url")};
}

UploadParts UploadParts::decode(const JSONDecoder& decoder) {
    requireObject(decoder);
    return {decoder.required<std::int64_t>("partSize"), ShareReplyFields::urls(decoder, "urls")};
}

UploadURLs UploadURLs::decode(const JSONDecoder& decoder) {
    requireObject(decoder);
    UploadURLs urls;
    urls.videoUploadUrl = ShareReplyFields::optionalURL(decoder, "videoUploadUrl");
    if (decoder.hasValue("videoParts")) {
        urls.videoParts = UploadParts::decode(decoder.member("videoParts"));
    }
    urls.thumbnailUploadUrl = ShareReplyFields::url(decoder, "thumbnailUploadUrl");
    return urls;
}

UploadedPart UploadedPart::decode(const JSONDecoder& decoder) {
    requireObject(decoder);
    return {decoder.required<std::int64_t>("partNumber"), decoder.required<std::string>("etag")};
}

}  // namespace tavrin

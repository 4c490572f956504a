#include "TavrinCore/Sharing/CreatedLink.h"

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Sharing/ShareReplyFields.h"

namespace tavrin {

ImageUploadURLs ImageUploadURLs::decode(const JSONDecoder& decoder) {
    return {ShareReplyFields::url(decoder, "imageUploadUrl"), ShareReplyFields::url(decoder, "thumbnailUploadUrl")};
}

CreatedLink CreatedLink::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    CreatedLink link;
    link.id = decoder.required<std::string>("id");
    link.url = ShareReplyFields::url(decoder, "url");
    link.deleteToken = decoder.required<std::string>("deleteToken");
    try {
        link.imageUploads = ImageUploadURLs::decode(decoder);
    } catch (const DecodingError&) {
        link.imageUploads.reset();
    }
    link.expiresAt = ShareReplyFields::lenientDate(decoder, "expiresAt");
    return link;
}

}  // namespace tavrin

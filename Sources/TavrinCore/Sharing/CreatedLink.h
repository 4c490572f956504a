#pragma once

#include <optional>
#include <string>

#include "TavrinCore/Foundation/ISODate.h"

namespace tavrin {

class JSONDecoder;

// The two upload addresses that come with a new image link.
struct ImageUploadURLs {
    std::string imageUploadUrl;
    std::string thumbnailUploadUrl;

    bool operator==(const ImageUploadURLs&) const = default;

    // Both keys are required addresses.
    static ImageUploadURLs decode(const JSONDecoder& decoder);
};

// The share service's answer to creating a link.
struct CreatedLink {
    std::string id;
    // The public address given to the user.
    std::string url;
    // The credential later per-link requests carry.
    std::string deleteToken;
    // Image links only: read from the same object, absent when either address is missing or unusable.
    std::optional<ImageUploadURLs> imageUploads;
    // Absent when the service gives no date, or one that is not an ISO 8601 date.
    std::optional<ISODate::Milliseconds> expiresAt;

    bool operator==(const CreatedLink&) const = default;

    // Throws DecodingError.
    static CreatedLink decode(const JSONDecoder& decoder);
};

}  // namespace tavrin

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

class JSONDecoder;

// The answer to opening a streaming upload.
struct StreamingUpload {
    // Required in the reply, though no later request carries it.
    std::string uploadId;
    std::string thumbnailUploadUrl;

    bool operator==(const StreamingUpload&) const = default;
    static StreamingUpload decode(const JSONDecoder& decoder);
};

// Where one part of a streamed upload goes.
struct UploadPart {
    std::int64_t partNumber = 0;
    std::string url;

    bool operator==(const UploadPart&) const = default;
    static UploadPart decode(const JSONDecoder& decoder);
};

// The multi-part plan of a finished file: one address per part, in part order (index i takes part i + 1).
struct UploadParts {
    // Bytes of every part but the last, which holds the rest.
    std::int64_t partSize = 0;
    std::vector<std::string> urls;

    bool operator==(const UploadParts&) const = default;
    static UploadParts decode(const JSONDecoder& decoder);
};

// The upload addresses of a finished video: its parts when the plan is given, else one address for the whole file.
struct UploadURLs {
    std::optional<std::string> videoUploadUrl;
    std::optional<UploadParts> videoParts;
    std::string thumbnailUploadUrl;

    bool operator==(const UploadURLs&) const = default;
    static UploadURLs decode(const JSONDecoder& decoder);
};

// One stored part: its number from 1 and the entity tag the storage answered, kept exactly (quotes included).
struct UploadedPart {
    std::int64_t partNumber = 0;
    std::string etag;

    bool operator==(const UploadedPart&) const = default;
    static UploadedPart decode(const JSONDecoder& decoder);
};

}  // namespace tavrin

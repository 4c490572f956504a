#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A failure of the media layer itself (a file that can't be opened or decoded, a codec that is missing, an
// insertion the composition refuses): the error the media framework would report, passed on unchanged by the
// callers. The message names the file and the reason.
class MediaError : public TavrinError {
public:
    using TavrinError::TavrinError;

    // "<what> <file name>: <reason>", with the reason of an FFmpeg error code.
    static MediaError ffmpeg(std::string_view what, const std::filesystem::path& file, int code);
    static MediaError file(std::string_view what, const std::filesystem::path& file, std::string_view reason);
};

// Long media work stopped because its caller asked it to.
class MediaCancelled : public TavrinError {
public:
    MediaCancelled() : TavrinError("The media operation was cancelled.") {}
};

// The text of an FFmpeg error code.
std::string ffmpegErrorText(int code);

}  // namespace tavrin

#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tavrin {

std::string ffmpegErrorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, buffer, sizeof buffer) < 0) {
        return "error " + std::to_string(code);
    }
    return buffer;
}

MediaError MediaError::ffmpeg(std::string_view what, const std::filesystem::path& file, int code) {
    return MediaError::file(what, file, ffmpegErrorText(code));
}

MediaError MediaError::file(std::string_view what, const std::filesystem::path& file, std::string_view reason) {
    std::string message(what);
    message += ' ';
    message += file.filename().string();
    message += ": ";
    message += reason;
    return MediaError(std::move(message));
}

}  // namespace tavrin

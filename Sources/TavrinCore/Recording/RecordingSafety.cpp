#include "TavrinCore/Recording/RecordingSafety.h"

#include "TavrinCore/Capture/DiskSpace.h"

namespace tavrin {

namespace RecordingSafety {

bool hasRoomToStart(std::optional<std::int64_t> freeBytes) {
    return !freeBytes || *freeBytes >= DiskSpace::minimumToStart;
}

bool mustStopForDisk(std::optional<std::int64_t> freeBytes) {
    return freeBytes && *freeBytes < DiskSpace::minimumWhileRecording;
}

std::string diskFullReason(std::int64_t freeBytes) {
    return "Tavrin stopped recording because the disk is almost full (" + DiskSpace::format(freeBytes) + " left).";
}

std::string diskTooFullToStart(std::int64_t freeBytes) {
    return "There’s only " + DiskSpace::format(freeBytes) + " free on the disk your recordings are saved to. " +
           "Free up some space, or choose another recordings folder in Settings → General.";
}

std::string deviceGoneReason(const std::optional<std::string>& deviceName) {
    return "Tavrin stopped recording because " + deviceName.value_or("the device") + " was disconnected.";
}

std::string captureEndedReason(const std::string& error) {
    return "Tavrin stopped recording because macOS ended the screen capture (" + error + ").";
}

std::string stoppedWithReason(const std::string& reason) {
    return reason + " What was recorded up to then is saved.";
}

}  // namespace RecordingSafety

std::string RecordingTexts::inputRefused(bool microphone) {
    return std::string("Tavrin can’t use your ") + (microphone ? "microphone" : "webcam");
}

}  // namespace tavrin

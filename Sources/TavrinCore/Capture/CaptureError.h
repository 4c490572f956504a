#pragma once

#include <string_view>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// What can go wrong when a capture target is turned into a live capture; each case says one fixed sentence.
class CaptureError : public TavrinError {
public:
    enum class Case { displayNotFound, windowNotFound, emptyArea, noFrames, appsNotRunning };

    explicit CaptureError(Case errorCase);

    static std::string_view description(Case errorCase);
    Case errorCase() const noexcept { return case_; }
    bool operator==(const CaptureError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

// Ends a capture step whose FFmpeg call failed: the error names the step and FFmpeg's reason.
[[noreturn]] void throwCaptureError(std::string_view what, int ffmpegCode);

}  // namespace tavrin

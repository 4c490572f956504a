#pragma once

#include <string>
#include <string_view>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// The user-facing error of the core library: a case naming the area of the failure and a detail.
class StudioError : public TavrinError {
public:
    enum class Case { invalidFormat, missingMedia, render, capture, rename, saveAs };

    StudioError(Case errorCase, std::string detail);

    static StudioError invalidFormat(std::string detail) { return {Case::invalidFormat, std::move(detail)}; }
    static StudioError missingMedia(std::string detail) { return {Case::missingMedia, std::move(detail)}; }
    static StudioError render(std::string detail) { return {Case::render, std::move(detail)}; }
    static StudioError capture(std::string detail) { return {Case::capture, std::move(detail)}; }
    static StudioError rename(std::string detail) { return {Case::rename, std::move(detail)}; }
    static StudioError saveAs(std::string detail) { return {Case::saveAs, std::move(detail)}; }

    static std::string_view prefix(Case errorCase);

    // What a connected device that sends no picture is told to do.
    static constexpr std::string_view deviceSilentMessage =
        "no video arrived from the device. Unlock it, keep it awake and try again.";

    Case errorCase() const noexcept { return case_; }
    const std::string& detail() const noexcept { return detail_; }
    // The prefix of the case followed by the detail.
    const std::string& description() const noexcept { return message(); }

    bool operator==(const StudioError& other) const { return case_ == other.case_ && detail_ == other.detail_; }

private:
    Case case_;
    std::string detail_;
};

}  // namespace tavrin

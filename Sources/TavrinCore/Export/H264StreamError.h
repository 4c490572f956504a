#pragma once

#include <cstdint>
#include <string>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A failure of the H.264 bitstream code: a stream of a shape it does not handle (or a damaged one), with a text
// that says what, or a failed media call with its status. what() is the printed form of the case,
// unsupportedShape("…") or coreMedia(-12710).
class H264StreamError : public TavrinError {
public:
    enum class Case { unsupportedShape, coreMedia };

    static H264StreamError unsupportedShape(std::string text);
    static H264StreamError coreMedia(std::int32_t status);

    Case errorCase() const noexcept { return case_; }
    // The text of unsupportedShape; empty for coreMedia.
    const std::string& text() const noexcept { return text_; }
    // The status of coreMedia; 0 for unsupportedShape.
    std::int32_t status() const noexcept { return status_; }

    bool operator==(const H264StreamError& other) const {
        return case_ == other.case_ && text_ == other.text_ && status_ == other.status_;
    }

    // The status a media framework gives for an invalid parameter.
    static constexpr std::int32_t invalidParameter = -12710;

private:
    H264StreamError(Case errorCase, std::string text, std::int32_t status, std::string printed)
        : TavrinError(std::move(printed)), case_(errorCase), text_(std::move(text)), status_(status) {}

    Case case_;
    std::string text_;
    std::int32_t status_ = 0;
};

}  // namespace tavrin

#pragma once

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A screenshot image that couldn't be encoded.
class ImageEncoderError : public TavrinError {
public:
    enum class Case { unsupportedFormat, encodingFailed };

    explicit ImageEncoderError(Case errorCase)
        : TavrinError(errorCase == Case::unsupportedFormat ? "The image format can't be written."
                                                           : "The image couldn't be encoded."),
          case_(errorCase) {}

    Case errorCase() const noexcept { return case_; }
    bool operator==(const ImageEncoderError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

}  // namespace tavrin

#pragma once

#include <string>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// The failure of analysing one chunk of a source.
class SensitiveScanError : public TavrinError {
public:
    enum class Case {
        // The source could not be opened, read or decoded.
        decode,
        // Text recognition or face detection failed.
        vision,
    };

    SensitiveScanError(Case errorCase, std::string message) : TavrinError(std::move(message)), case_(errorCase) {}
    static SensitiveScanError decode(std::string message) { return {Case::decode, std::move(message)}; }
    static SensitiveScanError vision(std::string message) { return {Case::vision, std::move(message)}; }

    Case errorCase() const noexcept { return case_; }

    bool operator==(const SensitiveScanError& other) const {
        return case_ == other.case_ && message() == other.message();
    }

private:
    Case case_;
};

}  // namespace tavrin

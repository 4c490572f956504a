#pragma once

#include <cstdint>
#include <string>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// Every failure of share links as the user reads it; what() is the sentence the alerts show.
class ShareError : public TavrinError {
public:
    enum class Case {
        server,
        unauthorized,
        tooLong,
        tooLarge,
        imageTooLarge,
        uploadExpired,
        offline,
        quotaFull,
        dailyLimit,
        emailRequired,
        invalidEmail,
        wrongCode,
        codeExpired,
        tooManyCodes,
        emailUnavailable,
    };

    // The service refused with a status and no error code of its own (200 for a reply that doesn't decode, 0 for a
    // reply that is not HTTP).
    static ShareError server(std::int64_t code) { return ShareError(Case::server, code); }
    static ShareError unauthorized() { return ShareError(Case::unauthorized); }
    static ShareError tooLong() { return ShareError(Case::tooLong); }
    static ShareError tooLarge() { return ShareError(Case::tooLarge); }
    static ShareError imageTooLarge() { return ShareError(Case::imageTooLarge); }
    static ShareError uploadExpired() { return ShareError(Case::uploadExpired); }
    static ShareError offline() { return ShareError(Case::offline); }
    static ShareError quotaFull() { return ShareError(Case::quotaFull); }
    static ShareError dailyLimit() { return ShareError(Case::dailyLimit); }
    static ShareError emailRequired() { return ShareError(Case::emailRequired); }
    static ShareError invalidEmail() { return ShareError(Case::invalidEmail); }
    static ShareError wrongCode() { return ShareError(Case::wrongCode); }
    static ShareError codeExpired() { return ShareError(Case::codeExpired); }
    static ShareError tooManyCodes() { return ShareError(Case::tooManyCodes); }
    static ShareError emailUnavailable() { return ShareError(Case::emailUnavailable); }

    explicit ShareError(Case errorCase, std::int64_t code = 0);

    Case errorCase() const noexcept { return case_; }
    // The status of a server error; 0 for the other cases.
    std::int64_t code() const noexcept { return code_; }
    const std::string& errorDescription() const noexcept { return message(); }

    static std::string description(Case errorCase, std::int64_t code);

    bool operator==(const ShareError& other) const { return case_ == other.case_ && code_ == other.code_; }

private:
    Case case_;
    std::int64_t code_;
};

// Share work stopped because its caller cancelled it; never shown as a failure.
class ShareCancelled : public TavrinError {
public:
    ShareCancelled() : TavrinError("The share request was cancelled.") {}
};

}  // namespace tavrin

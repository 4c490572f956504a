#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "TavrinCore/Diagnostics/AnalyticsProperties.h"

namespace tavrin {

// Any error condensed to a coarse category, its domain and its code, for a failure event of the analytics.
//
// The domain and code come from the error itself: a BridgedError names them; a StudioError is
// "TavrinCore.StudioError" with its case's position; an operating-system error (std::system_error in the generic or
// system category, filesystem errors included) is the POSIX domain with its errno; any other system_error is its
// category's name with its value; any other exception is its type's name with code 0.
class AnalyticsErrorInfo {
public:
    // Domains whose codes the categories know. The names are the ones the analytics service has always grouped by,
    // so a failure reads the same whichever machine reports it.
    static constexpr std::string_view cocoaDomain = "NSCocoaErrorDomain";   // file errors of the platform's file API
    static constexpr std::string_view posixDomain = "NSPOSIXErrorDomain";   // errno
    static constexpr std::string_view mediaDomain = "AVFoundationErrorDomain";  // the media layer (-11807 disk full)
    static constexpr std::string_view screenCaptureDomain =
        "com.apple.ScreenCaptureKit.SCStreamErrorDomain";                   // screen capture (-3801 user declined)
    static constexpr std::string_view urlDomain = "NSURLErrorDomain";       // the HTTP transport
    static constexpr std::string_view captureErrorDomain = "TavrinCore.CaptureError";
    static constexpr std::string_view shareErrorDomain = "TavrinCore.ShareError";
    static constexpr std::string_view studioErrorDomain = "TavrinCore.StudioError";

    explicit AnalyticsErrorInfo(const std::exception& error);
    // The error held by a caught exception; one that is not a std::exception is "other" in the domain "unknown".
    explicit AnalyticsErrorInfo(const std::exception_ptr& error);

    const std::string& category() const { return category_; }
    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }

    // "error_category", "error_domain" and "error_code".
    AnalyticsProperties properties() const;

    // The category of a bridged domain and code; the first matching rule wins.
    static std::string_view category(std::string_view domain, std::int64_t code);

    bool operator==(const AnalyticsErrorInfo&) const = default;

private:
    std::string category_;
    std::string domain_;
    std::int64_t code_ = 0;
};

}  // namespace tavrin

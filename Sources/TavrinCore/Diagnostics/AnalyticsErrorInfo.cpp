#include "TavrinCore/Diagnostics/AnalyticsErrorInfo.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

#include "TavrinCore/Diagnostics/BridgedError.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// Case positions of CaptureError: displayNotFound, windowNotFound, emptyArea, noFrames, appsNotRunning.
std::string_view captureCategory(std::int64_t code) {
    switch (code) {
    case 2: return "empty_area";
    case 3: return "no_frames";
    default: return "target_gone";
    }
}

// Case positions of ShareError, server (which carries the status) first.
std::string_view shareCategory(std::int64_t code) {
    static constexpr std::array<std::string_view, 15> categories = {
        "share_server",  // server
        "share_server",  // unauthorized
        "share_limit",   // tooLong
        "share_limit",   // tooLarge
        "share_limit",   // imageTooLarge
        "share_server",  // uploadExpired
        "offline",       // offline
        "share_limit",   // quotaFull
        "share_limit",   // dailyLimit
        "share_email",   // emailRequired
        "share_email",   // invalidEmail
        "share_email",   // wrongCode
        "share_email",   // codeExpired
        "share_email",   // tooManyCodes
        "share_email",   // emailUnavailable
    };
    if (code < 0 || code >= static_cast<std::int64_t>(categories.size())) {
        return "other";
    }
    return categories[static_cast<std::size_t>(code)];
}

}  // namespace

AnalyticsErrorInfo::AnalyticsErrorInfo(const std::exception& error) {
    if (const auto* bridged = dynamic_cast<const BridgedError*>(&error)) {
        domain_ = bridged->errorDomain();
        code_ = bridged->errorCode();
    } else if (const auto* studio = dynamic_cast<const StudioError*>(&error)) {
        domain_ = std::string(studioErrorDomain);
        code_ = static_cast<std::int64_t>(studio->errorCase());
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_category& errorCategory = system->code().category();
        const bool isErrno = errorCategory == std::generic_category() || errorCategory == std::system_category();
        domain_ = isErrno ? std::string(posixDomain) : std::string(errorCategory.name());
        code_ = system->code().value();
    } else {
        domain_ = typeName(typeid(error));
        code_ = 0;
    }
    category_ = std::string(category(domain_, code_));
}

AnalyticsErrorInfo::AnalyticsErrorInfo(const std::exception_ptr& error) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& caught) {
        *this = AnalyticsErrorInfo(caught);
        return;
    } catch (...) {
    }
    category_ = "other";
    domain_ = "unknown";
    code_ = 0;
}

std::string_view AnalyticsErrorInfo::category(std::string_view domain, std::int64_t code) {
    if (domain == captureErrorDomain) {
        return captureCategory(code);
    }
    if (domain == shareErrorDomain) {
        return shareCategory(code);
    }
    const bool cocoa = domain == cocoaDomain;
    const bool posix = domain == posixDomain;
    const bool media = domain == mediaDomain;
    if ((cocoa && code == 640) || (posix && code == 28) || (media && code == -11807)) {
        return "disk_full";
    }
    if ((cocoa && (code == 513 || code == 257)) || (posix && (code == 13 || code == 1))) {
        return "file_permission";
    }
    if (domain == screenCaptureDomain) {
        return code == -3801 ? "screen_permission" : "screen_capture";
    }
    if (media) {
        return "media";
    }
    if (cocoa && code >= 0 && code <= 1023) {
        return "file";
    }
    if (domain == urlDomain) {
        return "offline";
    }
    return "other";
}

AnalyticsProperties AnalyticsErrorInfo::properties() const {
    return {
        {"error_category", category_},
        {"error_domain", domain_},
        {"error_code", code_},
    };
}

}  // namespace tavrin

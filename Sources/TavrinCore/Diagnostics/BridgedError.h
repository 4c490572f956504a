#pragma once

#include <cstdint>
#include <string>

namespace tavrin {

// An error that names its own domain and code, the way diagnostics and analytics report it.
//
// Tavrin's own error enumerations implement it with the domain "TavrinCore." followed by the type's name and the
// case's position in the enumeration as the code (cases that carry values are numbered before those that do not).
// Errors of outside libraries that stand for a platform domain use that domain's name and code (see
// AnalyticsErrorInfo for the domains whose codes it knows).
class BridgedError {
public:
    virtual ~BridgedError() = default;
    virtual std::string errorDomain() const = 0;
    virtual std::int64_t errorCode() const = 0;
};

}  // namespace tavrin

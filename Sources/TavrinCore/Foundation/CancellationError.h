#pragma once

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// Work stopped because its caller cancelled it; not a failure to report.
class CancellationError : public TavrinError {
public:
    CancellationError() : TavrinError("The operation was cancelled.") {}
};

}  // namespace tavrin

#include "TavrinCore/Privacy/AutoMaskExportOutcome.h"

namespace tavrin {

bool AutoMaskExportOutcome::canReuseFor(const AutoMaskSettings& current) const {
    switch (case_) {
    case Case::hidden:
        return settings_ == current;
    case Case::notNeeded:
        return !current.isOn();
    case Case::withoutHiding:
        return false;
    }
    return false;
}

}  // namespace tavrin

#include "TavrinCore/Model/Slice.h"

#include <cmath>

namespace tavrin {

double Slice::speed() const {
    // std::max would hide a NaN time scale behind the floor; a NaN scale gives a NaN speed.
    if (std::isnan(timeScale)) {
        return timeScale;
    }
    return 1 / std::max(timeScale, 0.0001);
}

}  // namespace tavrin

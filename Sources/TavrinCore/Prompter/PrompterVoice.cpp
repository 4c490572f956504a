#include "TavrinCore/Prompter/PrompterVoice.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

PrompterVoice::PrompterVoice(double level, double quietFor) : level(std::clamp(level, 0.0, 1.0)), quietFor(quietFor) {}

void PrompterVoice::step(double meter, double dt) {
    // A meter that reads no number counts as silence rather than spoiling the level for good.
    const double heard = std::isfinite(meter) ? meter : 0;
    const double target = std::clamp((heard - floor) / (ceiling - floor), 0.0, 1.0);
    const double tau = level < target ? attack : release;
    level += (target - level) * (1 - std::exp(-std::max(dt, 0.0) / tau));
    quietFor = level < quietLevel ? quietFor + dt : 0;
}

}  // namespace tavrin

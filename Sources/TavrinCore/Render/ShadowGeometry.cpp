#include "TavrinCore/Render/ShadowGeometry.h"

#include <cmath>
#include <numbers>

namespace tavrin::ShadowGeometry {

std::optional<ResolvedShadow> resolve(const ShadowConfig& config, const ShadowModel& model, double unit) {
    if (!(config.intensity > 0)) {
        return std::nullopt;
    }
    const double k = config.isDirectional ? model.directionalOffset : model.ambientOffset;
    const double distance = config.distance * unit * k;
    const double theta = config.angle * std::numbers::pi / 180;
    ResolvedShadow shadow;
    shadow.offset = {distance * std::cos(theta), -distance * std::sin(theta)};
    const double sigma = model.blur * config.blur * unit;
    shadow.sigma = sigma <= 0.5 ? 0.5 : sigma;
    const double alpha = model.alpha * config.intensity;
    shadow.alpha = alpha > 1 ? 1 : alpha;
    shadow.spread = unit * model.spread;
    return shadow;
}

}  // namespace tavrin::ShadowGeometry

/*
 * Rounds down or up at a chosen decimal by scaling with a power of ten and back.
 */
#include "toolbox/extensions/MathExtensions.h"

#include <cmath>

namespace Norra::Toolbox::Extensions {

float MathExtensions::Round(float number, bool isFloor, int afterDot) {
    const float p = std::pow(10.0f, static_cast<float>(afterDot));
    // 1.25 to one decimal scales to 12.5, which gives 1.2 floored and 1.3 ceiled.
    return (isFloor ? std::floor(p * number) : std::ceil(p * number)) / p;
}

}  // namespace Norra::Toolbox::Extensions

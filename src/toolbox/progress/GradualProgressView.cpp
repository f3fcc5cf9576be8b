/*
 * Lays milestone markers along a bar and writes their values on them. SetGradualPoints checks the
 * counts, tops up the marker list from the template, then hands each marker its value and the
 * bar's range. The marker turns these into an anchor fraction of its parent rectangle. The
 * overload with arguments only stores them in the public fields and takes the same path.
 */
#include "toolbox/progress/GradualProgressView.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/ui/RectTransform.h"

namespace Norra::Toolbox {

std::string DefaultNumberText(float value) {
    char buffer[32];
    // to_chars ignores the locale and writes no terminating zero, so the string is cut at `end`.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void GradualProgressPoint::Init(float pointValue, float range, bool invert, bool vertical) {
    _pointValue = pointValue;
    const float a = range != 0 ? pointValue / range : 0;
    // Mirrors the fraction when inverted: 3 on a range of 10 gives 0.3, or |1 - 0.3| = 0.7.
    const float v = std::fabs((invert ? 1.f : 0.f) - a);
    auto* rect = ui::RectTransform::Of(Owner());
    engine::Vector2 min = rect->AnchorMin(), max = rect->AnchorMax();
    // Minimum and maximum meet on the bar's axis only; the other axis keeps the anchors the marker
    // already had.
    if (vertical) {
        min.y = max.y = v;
    } else {
        min.x = max.x = v;
    }
    rect->SetAnchors(min, max);
    rect->SetAnchoredPosition({0, 0});
    if (text) text->SetText(DefaultNumberText(pointValue));
}

void GradualProgressPoint::Init(engine::Vector2 from, engine::Vector2 to) {
    auto* rect = ui::RectTransform::Of(Owner());
    rect->SetAnchors(from, to);
    rect->SetAnchoredPosition({0, 0});
}

void GradualProgressView::SetGradualPoints() {
    if (pointCount < 0) throw std::invalid_argument("[GradualProgressView] pointCount is negative");
    // Must run before the cast count is used as an index: the loop below reads pointValues[i]
    // unchecked.
    if (usePredeterminedPointValues && pointValues.size() < static_cast<size_t>(pointCount))
        throw std::invalid_argument("[GradualProgressView] " + std::to_string(pointCount) + " points but " +
                                    std::to_string(pointValues.size()) + " point values");
    // Empty references go first, so the size counts usable markers and the last loop can
    // dereference each one.
    std::erase_if(gradualProgressPoints, [](const engine::Ref<GradualProgressPoint>& p) { return !p; });
    // Without a template nothing is made, and only the markers already listed are placed.
    while (static_cast<int>(gradualProgressPoints.size()) < pointCount && gradualProgressPointTemplate) {
        engine::SceneObject* copy = engine::Instantiate(gradualProgressPointTemplate.Get(), Owner());
        auto* point = copy->GetBehaviour<GradualProgressPoint>();
        if (!point) point = copy->AddBehaviour<GradualProgressPoint>();
        gradualProgressPoints.emplace_back(point);
    }
    for (int i = 0; i < pointCount && i < static_cast<int>(gradualProgressPoints.size()); ++i) {
        // Evenly spread values: one marker alone sits at 0.
        const float value = usePredeterminedPointValues ? pointValues[i]
                            : pointCount > 1           ? maxValue / static_cast<float>(pointCount - 1) * i
                                                       : 0.f;
        gradualProgressPoints[i]->Init(value, maxValue - minValue, invert, vertical);
    }
}

void GradualProgressView::SetGradualPoints(const std::vector<float>& pointValueList, float max, float min) {
    pointCount = static_cast<int>(pointValueList.size());
    pointValues = pointValueList;
    maxValue = max;
    minValue = min;
    SetGradualPoints();
}

}  // namespace Norra::Toolbox

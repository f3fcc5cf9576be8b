#pragma once
// What a layout depends on, so that a layout group runs again only when its content or its
// size changed: the group's own size and settings, and each laid-out child with its size.

#include <vector>

#include "platform/ui/RectTransform.h"

namespace Norra::Toolbox {

class LayoutSignature {
public:
    void Clear() { values_.clear(); }
    void Add(float value) { values_.push_back(value); }
    void Add(engine::Vector2 value) {
        values_.push_back(value.x);
        values_.push_back(value.y);
    }
    void Add(const ui::RectTransform* child);
    // True (and the signature kept) when it differs from the last one that was kept.
    bool Changed(LayoutSignature& last) const;

private:
    std::vector<float> values_;
    std::vector<const void*> children_;
};

}  // namespace Norra::Toolbox

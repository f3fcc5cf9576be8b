/*
 * Compares values and child addresses in order, so swapping two equally sized children counts as a
 * change.
 */
#include "toolbox/ui/LayoutSignature.h"

namespace Norra::Toolbox {

void LayoutSignature::Add(const ui::RectTransform* child) {
    children_.push_back(child);
    Add(child->Size());
}

bool LayoutSignature::Changed(LayoutSignature& last) const {
    if (values_ == last.values_ && children_ == last.children_) return false;
    last = *this;
    return true;
}

}  // namespace Norra::Toolbox

/*
 * Stores the new value before raising the channel, so responses already read it.
 */
#include "toolbox/events/Variables.h"

namespace Norra::Toolbox {

void BooleanVariable::SetValue(bool value) {
    boolValue = value;
    if (onValueChanged) onValueChanged->Invoke();
}

void IntVariable::SetValue(int value) {
    intValue = value;
    if (onValueChanged) onValueChanged->Invoke();
}

}  // namespace Norra::Toolbox

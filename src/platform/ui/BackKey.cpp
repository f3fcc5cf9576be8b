/*
 * Keeps a back target registered with the UISystem while it is enabled.
 */
#include "platform/ui/BackKey.h"

#include "platform/ui/UISystem.h"

namespace ui {

void BackKeyTarget::OnEnable() { UISystem::Get().AddBackTarget(this); }

void BackKeyTarget::OnDisable() { UISystem::Get().RemoveBackTarget(this); }

}  // namespace ui

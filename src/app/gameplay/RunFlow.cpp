#include "app/gameplay/RunFlow.h"

#include "platform/input/Input.h"

namespace app {

void StartOnTap::Update() {
    if (started_ || !input::Input::GetPrimaryPointerDown()) return;
    started_ = true;
    if (hint) hint->SetActive(false);
    onFirstTap.Invoke();
}

}  // namespace app

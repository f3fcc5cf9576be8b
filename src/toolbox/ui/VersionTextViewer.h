#pragma once
// Writes "v" and the app's version into a label before the first frame.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/TextLabel.h"

namespace Norra::Toolbox {

class VersionTextViewer : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> versionText;
    void Start() override;
};

}  // namespace Norra::Toolbox

/*
 * Prefixes the version with "v" at start and does nothing when no label is assigned.
 */
#include "toolbox/ui/VersionTextViewer.h"

#include "platform/engine/Application.h"

namespace Norra::Toolbox {

void VersionTextViewer::Start() {
    if (versionText) versionText->SetText("v" + engine::Application::Version());
}

}  // namespace Norra::Toolbox

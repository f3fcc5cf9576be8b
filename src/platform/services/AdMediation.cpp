#include "platform/services/AdMediation.h"

#include <memory>

#include "platform/engine/Config.h"
#include "platform/services/DesktopAdMediation.h"

namespace services {

namespace {
std::unique_ptr<AdMediation> g_owned;
AdMediation* g_mediation = nullptr;
}  // namespace

AdMediation& Mediation() {
    if (!g_mediation) {
        g_owned = std::make_unique<DesktopAdMediation>();
        g_mediation = g_owned.get();
    }
    return *g_mediation;
}

void SetMediation(AdMediation* mediation) {
    g_mediation = mediation;
    if (mediation != g_owned.get()) g_owned.reset();
}

std::string DeviceUniqueIdentifier() { return engine::Config::GetString("/device/uniqueIdentifier", "desktop-device"); }

}  // namespace services

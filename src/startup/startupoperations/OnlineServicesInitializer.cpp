/*
 * Starts the services with the configured environment. An empty error text means success, and the
 * callback captures nothing, so it does not depend on this behaviour still existing.
 */
#include "startup/startupoperations/OnlineServicesInitializer.h"

#include "platform/engine/Log.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/Services.h"

namespace startup {

void OnlineServicesInitializer::Start() {
    services::Services::Get<services::OnlineServices>().Initialize(environment, [](const std::string& error) {
        if (error.empty()) engine::Log::Info("[OnlineServices] Initialized success");
        else engine::Log::Error("[OnlineServices] " + error);
    });
}

}  // namespace startup

/*
 * Parses JSON text over the record the asset already holds; text that does not parse becomes one
 * logged error and a false result.
 */
#include "toolbox/resources/ResourceEventDataHandler.h"

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

bool ResourceEventDataHandler::ReadResource(const std::string& text) {
    try {
        records::FromJsonOverwrite(text, resourceEventData);
        return true;
    } catch (const records::JsonError& e) {
        engine::Log::Error("[ResourceEventDataHandler] " + Name() + ": " + e.what());
        return false;
    }
}

}  // namespace Norra::Toolbox

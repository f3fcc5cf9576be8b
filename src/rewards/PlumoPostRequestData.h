#pragma once
// The report endpoint, kept in its saved file. A fresh config holds the endpoint setting; the
// remote document "PlumoPostRequestData" ({"uri":"..."}) replaces it, so it survives restarts.

#include <optional>
#include <string>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace rewards {

struct PlumoPostRequestConfig {
    std::string uri;
    CHROMA_RECORD(PlumoPostRequestConfig, uri)
};

struct PlumoPostRequestDataSave {
    PlumoPostRequestConfig config;
    CHROMA_RECORD(PlumoPostRequestDataSave, config)
};

class PlumoPostRequestData : public Norra::Toolbox::SavedObjectBaseSO<PlumoPostRequestDataSave> {
public:
    const PlumoPostRequestConfig& Config() const { return SavedData().config; }
    // Replaces the config and saves. An endpoint that is not https:// (or, in a loopback-only
    // profile, not on loopback) would send reports past the pinned key: it is refused with one
    // error line and the last good endpoint stays. Returns whether it was taken.
    bool SetConfig(const PlumoPostRequestConfig& config);
    const std::string& Uri() const { return Config().uri; }

    // Why a report endpoint cannot be used, or nothing.
    static std::optional<std::string> EndpointProblem(const std::string& uri);
};

}  // namespace rewards

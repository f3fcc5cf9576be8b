#pragma once
// Where and how often the companion-app invitation shows, kept in its saved file; the remote
// document "PlumoAppRedirectionData" replaces it.

#include <string>
#include <vector>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace rewards {

struct PlumoAppRedirectionConfig {
    std::vector<int> frequency;
    bool showOnAndroid = false;
    bool showOnIOS = false;
    std::string androidLink;
    std::string iosLink;
    CHROMA_RECORD(PlumoAppRedirectionConfig, frequency, showOnAndroid, showOnIOS, androidLink, iosLink)
};

struct PlumoAppRedirectionSave {
    PlumoAppRedirectionConfig config;
    CHROMA_RECORD(PlumoAppRedirectionSave, config)
};

class PlumoAppRedirectionData : public Norra::Toolbox::SavedObjectBaseSO<PlumoAppRedirectionSave> {
public:
    const PlumoAppRedirectionConfig& Config() const { return SavedData().config; }
    // Replaces the whole config and saves.
    void SetConfig(const PlumoAppRedirectionConfig& config);
    const std::vector<int>& Frequency() const { return Config().frequency; }
    bool ShowOnAndroid() const { return Config().showOnAndroid; }
    bool ShowOnIOS() const { return Config().showOnIOS; }
    const std::string& AndroidLink() const { return Config().androidLink; }
    const std::string& IosLink() const { return Config().iosLink; }
};

}  // namespace rewards

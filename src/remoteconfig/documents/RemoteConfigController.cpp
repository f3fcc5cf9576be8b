#include "remoteconfig/documents/RemoteConfigController.h"

#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "remoteconfig/FirebaseInit.h"

namespace remoteconfig {

namespace {
services::ConfigValue Value(const std::string& key) { return services::Services::Get<services::RemoteConfig>().GetValue(key); }
}  // namespace

void RemoteConfigController::Init() {
    try {
        FetchTokenDependentData();
        engine::Log::Info("RemoteConfig: FetchTokenDependentData");
        SetFirebaseCheckpointData();
        engine::Log::Info("RemoteConfig: SetFirebaseCheckpointData");
        SetPlumoPostRequestData();
        engine::Log::Info("RemoteConfig: SetPlumoPostRequestData");
        SetPlumoAppRedirectionData();
        engine::Log::Info("RemoteConfig: SetPlumoAppRedirectionData");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("<color=red>[RemoteConfigController]</color> Exception: ") + e.what());
        InvokeOnSetAllData();
        throw;
    }
    InvokeOnSetAllData();
}

void RemoteConfigController::FetchTokenDependentData() {
    FirebaseInit* init = FirebaseInit::Instance();
    if (init && init->IsRemoteConfigInitialized()) SetRemoteAdvertisementData();
}

void RemoteConfigController::SetFirebaseCheckpointData() {
    rewards::FirebaseScoreCheckpointData data;
    if (TryToGetJson("DefaultFirebaseCheckpointData", data)) firebaseScoreCheckpointDataSO->SetData(data);
}

void RemoteConfigController::SetPlumoPostRequestData() {
    rewards::PlumoPostRequestConfig config;
    if (TryToGetJson("PlumoPostRequestData", config)) plumoPostRequestData->SetConfig(config);
}

void RemoteConfigController::SetPlumoAppRedirectionData() {
    rewards::PlumoAppRedirectionConfig config;
    if (TryToGetJson("PlumoAppRedirectionData", config)) plumoAppRedirectionData->SetConfig(config);
}

void RemoteConfigController::SetRemoteAdvertisementData() {
    const bool playToEarn = playerTokenData && playerTokenData->PlayerTokenType() == rewards::TokenType::play_to_earn;
    ads::AdvertisementData data;
    if (TryToGetJson(playToEarn ? "PlayToEarnAdvertisementData" : "DefaultAdvertisementData", data))
        remoteAdvertisementData->SetData(data);
}

void RemoteConfigController::InvokeOnSetAllData() {
    engine::Log::Info("RemoteConfig: All data are done!");
    if (onAllRemoteDataSet) onAllRemoteDataSet->Invoke();
}

template <class T>
bool RemoteConfigController::TryToGetJson(const std::string& key, T& data) {
    const std::string text = GetString(key);
    if (text.empty()) return false;
    if (text.size() > MaxDocumentBytes)
        throw records::JsonError(key, "longer than " + std::to_string(MaxDocumentBytes) + " bytes");
    try {
        data = records::FromJson<T>(text);
    } catch (const records::JsonError& e) {
        throw records::JsonError(key, e.what());
    }
    return true;
}

std::string RemoteConfigController::GetString(const std::string& key) {
    std::string value = Value(key).StringValue();
    std::string shown = value.size() > MaxLoggedValue
                            ? value.substr(0, MaxLoggedValue) + "... (" + std::to_string(value.size()) + " bytes)"
                            : value;
    engine::Log::Info("Remote key = " + key + " ,value = " + shown);
    return value;
}

int RemoteConfigController::GetInt(const std::string& key) { return static_cast<int>(Value(key).LongValue()); }
double RemoteConfigController::GetDouble(const std::string& key) { return Value(key).DoubleValue(); }
bool RemoteConfigController::GetBool(const std::string& key) { return Value(key).BooleanValue(); }

}  // namespace remoteconfig

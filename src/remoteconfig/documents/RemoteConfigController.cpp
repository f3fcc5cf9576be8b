/*
 * Hands the text of remote configuration values to the documents registered for them. Documents
 * must be added before Init, which serves the token-dependent ones first and then the others in
 * the order they were added. Each goes through Hand, which reads the value, checks its size and
 * passes it to the document's store function. Listeners of onAllRemoteDataSet are told at the end,
 * even when a document fails.
 */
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

void RemoteConfigController::AddDocument(Document document) { _documents.push_back(std::move(document)); }

void RemoteConfigController::AddTokenDependentDocument(Document document) {
    _tokenDependent.push_back(std::move(document));
}

void RemoteConfigController::Init() {
    // The first failing document stops the ones after it. The event is still raised, so that
    // listeners do not wait forever, and then the exception goes on to the caller.
    try {
        FetchTokenDependentData();
        engine::Log::Info("RemoteConfig: FetchTokenDependentData");
        for (const Document& document : _documents) {
            Hand(document);
            engine::Log::Info("RemoteConfig: " + document.step);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("<color=red>[RemoteConfigController]</color> Exception: ") + e.what());
        InvokeOnSetAllData();
        throw;
    }
    InvokeOnSetAllData();
}

void RemoteConfigController::FetchTokenDependentData() {
    FirebaseInit* init = FirebaseInit::Instance();
    // Without fetched values these documents are skipped silently, while Init still hands over the
    // others.
    if (!init || !init->IsRemoteConfigInitialized()) return;
    for (const Document& document : _tokenDependent) Hand(document);
}

void RemoteConfigController::InvokeOnSetAllData() {
    engine::Log::Info("RemoteConfig: All data are done!");
    if (onAllRemoteDataSet) onAllRemoteDataSet->Invoke();
}

void RemoteConfigController::Hand(const Document& document) {
    // The key is asked for at hand-over, not at registration, so it can depend on state that was
    // not known earlier.
    const std::string key = document.key();
    const std::string text = GetString(key);
    // An empty value never reaches store, so the document keeps what it had.
    if (text.empty()) return;
    // Checked before store, so an oversized text is never parsed.
    if (text.size() > MaxDocumentBytes)
        throw records::JsonError(key, "longer than " + std::to_string(MaxDocumentBytes) + " bytes");
    try {
        document.store(text);
    } catch (const records::JsonError& e) {
        // Thrown again with the key, since the parser's own error need not say which remote value
        // was at fault.
        throw records::JsonError(key, e.what());
    }
}

std::string RemoteConfigController::GetString(const std::string& key) {
    std::string value = Value(key).StringValue();
    // Shortens the log line only; the caller gets the full value. A 5000-byte value over the limit
    // is logged as its beginning followed by "... (5000 bytes)".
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

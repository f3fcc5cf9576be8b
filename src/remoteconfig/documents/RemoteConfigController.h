#pragma once
// Hands the remote JSON documents to the saved assets that own them after a fetch. The owning
// subsystems register their documents here (the score checkpoints, the report endpoint and the
// invitation settings from rewards, the ad pacing document of the player's token type from ads).
// The assets save what they receive, so the last documents stay in force across restarts and
// while the service cannot be reached. A document that is absent or empty changes nothing; one
// that does not parse stops the documents after it for this run.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/json/Record.h"
#include "toolbox/events/GameEvent.h"

namespace remoteconfig {

class RemoteConfigController : public engine::Behaviour {
public:
    // Longer values are logged cut short.
    static constexpr std::size_t MaxLoggedValue = 512;
    // A longer document is refused like one that does not parse (the service keeps them smaller).
    static constexpr std::size_t MaxDocumentBytes = 64 * 1024;

    // One remote document: the step named in the log ("SetFirebaseCheckpointData"), the remote
    // parameter it is read from (asked each time: it may follow the player's state) and the
    // owner's store, which takes the text and throws records::JsonError when it does not fit.
    struct Document {
        std::string step;
        std::function<std::string()> key;
        std::function<void(const std::string& text)> store;
    };

    Norra::Toolbox::GameEvent* onAllRemoteDataSet = nullptr;  // non-owning; may be absent

    /// Registration, before the first fetch ends. Documents are handed over in the order given.
    void AddDocument(Document document);
    /// A document that follows the token type: handed over first and again on every
    /// FetchTokenDependentData, once the remote configuration has started.
    void AddTokenDependentDocument(Document document);
    // A document of record type T: the store receives the parsed record.
    template <class T>
    static Document Typed(std::string step, std::function<std::string()> key, std::function<void(const T&)> store) {
        return {std::move(step), std::move(key),
                [store = std::move(store)](const std::string& text) { store(records::FromJson<T>(text)); }};
    }

    /// Main thread, after a fetch ended (well or not). Hands over every document, then raises
    /// onAllRemoteDataSet. A document that is not JSON of its record's form is logged in red,
    /// the rest are skipped, the channel is still raised, and the error is thrown on.
    void Init();
    // The documents of the token type, once the remote configuration has started.
    void FetchTokenDependentData();

private:
    void InvokeOnSetAllData();

    static void Hand(const Document& document);
    static std::string GetString(const std::string& key);
    static int GetInt(const std::string& key);
    static double GetDouble(const std::string& key);
    static bool GetBool(const std::string& key);

    std::vector<Document> _tokenDependent;
    std::vector<Document> _documents;
};

}  // namespace remoteconfig

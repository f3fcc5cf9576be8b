// A saved-object file (.zub): its cipher text, and the JSON records it holds.
#include "FuzzSupport.h"
#include "ads/RemoteAdvertisementData.h"
#include "persistence/Cryptography.h"
#include "platform/crypto/Base64.h"
#include "persistence/SavedObject.h"
#include "platform/engine/Config.h"
#include "rewards/FirebaseScoreCheckpointDataSO.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "rewards/PlumoPostRequestData.h"

namespace {
template <class T>
void Read(std::string_view json) {
    try {
        auto value = records::FromJson<T>(json);
        (void)records::ToJson(value);
    } catch (const records::JsonError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static const std::string password =
        Norra::Toolbox::SavedObjectFile::CipherPassword(engine::Config::GetString("/save/key"));
    const auto text = fuzzing::Text(data, size);
    // The file as it lies on disk, and (so that the records meet varied JSON) the text as plain.
    std::optional<std::string> plain;
    try {
        plain = Norra::Toolbox::Cryptography::TryDecrypt(text, password);
    } catch (const crypto::Base64Error&) {
        // Text that is not Base64 at all: the loader keeps the file aside the same way.
    }
    for (std::string_view json : {plain ? std::string_view(*plain) : std::string_view(), text}) {
        Read<rewards::PlumoPostRequestDataSave>(json);
        Read<rewards::PlumoAppRedirectionSave>(json);
        Read<rewards::FirebaseScoreCheckpointData>(json);
        Read<ads::AdvertisementData>(json);
    }
    return 0;
}

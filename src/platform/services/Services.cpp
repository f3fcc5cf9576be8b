/*
 * Keeps one running implementation per SDK interface in a system of the current world, made on the
 * first Get from the choice in the settings. Set writes the same slot, so a later Get returns what
 * a test put there. One macro list of SDKs drives both the mapping to implementations and the
 * explicit instantiations at the end, which let the templates be defined here while callers see
 * only their declarations.
 */
#include "platform/services/Services.h"

#include <map>
#include <set>
#include <typeindex>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/DesktopAdMediation.h"
#include "platform/services/DesktopAndroidBridge.h"
#include "platform/services/DesktopAppAnalytics.h"
#include "platform/services/DesktopGameAnalytics.h"
#include "platform/services/DesktopInAppReview.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/DesktopOnlineServices.h"
#include "platform/services/DesktopPushMessaging.h"
#include "platform/services/DesktopRemoteConfig.h"
#include "platform/services/DesktopSocialSdk.h"
#include "platform/services/FakeAdMediation.h"
#include "platform/services/FakeAndroidBridge.h"
#include "platform/services/FakeAppAnalytics.h"
#include "platform/services/FakeGameAnalytics.h"
#include "platform/services/FakeInAppReview.h"
#include "platform/services/FakeLocalNotifications.h"
#include "platform/services/FakeOnlineServices.h"
#include "platform/services/FakePushMessaging.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/FakeSocialSdk.h"
#include "platform/services/Support.h"

namespace services {

namespace {

// The SDKs of one world; they go with it.
class Registry final : public engine::EngineSystem {
public:
    // Keyed by interface type. A shared_ptr<void> keeps the deleter it was made with, so each
    // object is still destroyed as its real type.
    std::map<std::type_index, std::shared_ptr<void>> running;
    std::set<std::string> reported;  // unknown choices already warned about
};

Registry& Current() { return engine::World::Current().GetSystem<Registry>(); }

// Every SDK the locator knows.
#define CHROMA_EACH_SDK(X)                                                                               \
    X(AdMediation) X(AppAnalytics) X(RemoteConfig) X(PushMessaging) X(GameAnalytics) X(SocialSdk)        \
    X(LocalNotifications) X(AndroidBridge) X(OnlineServices) X(InAppReview)

// Left without a body, so an SDK missing from the list fails to compile instead of failing at run
// time.
template <class Sdk>
struct Implementations;
#define CHROMA_SDK(Sdk)                  \
    template <>                          \
    struct Implementations<Sdk> {        \
        using Desktop = Desktop##Sdk;    \
        using Fake = Fake##Sdk;          \
    };
CHROMA_EACH_SDK(CHROMA_SDK)
#undef CHROMA_SDK

template <class Sdk>
std::shared_ptr<Sdk> Make() {
    if (Services::Choice(Sdk::SettingKey) == "fake") return std::make_shared<typename Implementations<Sdk>::Fake>();
    return std::make_shared<typename Implementations<Sdk>::Desktop>();
}

}  // namespace

std::string Services::Choice(const std::string& settingKey) {
    std::string choice = SdkChoice(settingKey);
    if (choice == "desktop" || choice == "fake") return choice;
    engine::World* world = engine::World::CurrentOrNull();
    // insert reports true only for a key not seen before, so each key warns once per world; with
    // no world there is nowhere to remember it and each call warns.
    if (!world || world->GetSystem<Registry>().reported.insert(settingKey).second)
        engine::Log::Warning("[Services] Unknown implementation " + (choice.empty() ? "(not a name)" : "'" + choice + "'") +
                             " for \"" + settingKey + "\" in the settings; using the desktop stand-in");
    return "desktop";
}

template <class Sdk>
Sdk& Services::Get() {
    // The reference stays valid even if making this SDK asks for another one, because inserting
    // into a std::map does not move its entries.
    auto& slot = Current().running[std::type_index(typeid(Sdk))];
    if (!slot) slot = Make<Sdk>();
    // The cast back from void is right only because the pointer was stored as a shared_ptr<Sdk>;
    // storing one of the implementation type could give a different address.
    return *static_cast<Sdk*>(slot.get());
}

template <class Sdk>
void Services::Set(std::type_identity_t<std::shared_ptr<Sdk>> sdk) {
    Current().running[std::type_index(typeid(Sdk))] = std::move(sdk);
}

#define CHROMA_SDK(Sdk)                      \
    template Sdk& Services::Get<Sdk>();      \
    template void Services::Set<Sdk>(std::type_identity_t<std::shared_ptr<Sdk>>);
CHROMA_EACH_SDK(CHROMA_SDK)
#undef CHROMA_SDK
#undef CHROMA_EACH_SDK

}  // namespace services

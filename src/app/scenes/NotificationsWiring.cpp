/*
 * Sets up notifications in a scene with two objects. The manager object carries the Android and
 * iOS behaviours and the manager, which is also told when the analytics event fires; the second
 * object carries a sender and the content it sends.
 */
#include "app/gameplay/Listen.h"
#include "app/scenes/SceneBuilders.h"
#include "notifications/BaseNotification.h"
#include "notifications/NotificationContentTest.h"
#include "notifications/NotificationManager.h"
#include "platform/engine/Assets.h"

namespace app {

using engine::SceneObject;

namespace {
constexpr const char* kChannelId = "chroma_reminders";
constexpr const char* kResourcePath = "Notifications/";
}  // namespace

void AddNotifications(engine::Scene& scene) {
    using namespace notifications;
    SceneObject* managerObject = SceneObject::CreateIn(scene, "NotificationManager");
    // Both platform behaviours are added whatever the platform; nothing here chooses between them.
    auto* android = managerObject->AddBehaviour<AndroidNotification>();
    android->channelID = kChannelId;
    android->notificationIdSO = engine::Assets::GetOrCreate<NotificationIdSO>("NotificationIdSO");
    android->onClickNotification = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onClickNotification");
    auto* ios = managerObject->AddBehaviour<IosNotification>();
    ios->channelID = kChannelId;
    // The iOS behaviour takes the id asset and click event from the Android one, so both work on
    // the same two objects and a listener needs one event.
    ios->notificationIdSO = android->notificationIdSO;
    ios->onClickNotification = android->onClickNotification;
    auto* manager = managerObject->AddBehaviour<NotificationManager>();
    manager->hasDelayNightNotification = true;
    // The push-messaging logs start once the app-analytics platform is up.
    Listen(*managerObject, engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onFirebaseInitialized"), manager,
           [manager] { manager->OnFirebaseInitialized(); });

    SceneObject* senders = SceneObject::CreateIn(scene, "NotificationSenders");
    auto* content = senders->AddBehaviour<NotificationContentTest>();
    content->jsonResourcePath = kResourcePath;
    // The sender refers to the content, so the content is made first.
    senders->AddBehaviour<NotificationSenderTest>()->notificationContent = content;
}

}  // namespace app

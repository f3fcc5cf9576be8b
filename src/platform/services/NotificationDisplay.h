#pragma once
// Where the desktop local-notification stand-in puts a notification that has come due: the
// desktop's notification service on the session bus (the freedesktop one, through libnotify).
//
/// Threads: Show and CloseAll are called on the main thread and return at once; the bus is
/// spoken to on one worker thread of the display's own. `onUnavailable` is called once, on the
/// main thread (through the world's main-thread queue), when no notification service answers;
/// the display then stops trying. Destroying the display waits for the worker's current call.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/World.h"

namespace services {

struct DisplayedNotification {
    int id = 0;
    std::string title;
    std::string text;
    std::string icon;  // a themed icon name or a file path; empty: none
};

class NotificationDisplay {
public:
    virtual ~NotificationDisplay() = default;
    virtual void Show(const DisplayedNotification& notification) = 0;
    // Withdraws every notification this display has shown.
    virtual void CloseAll() = 0;
};

// The freedesktop notification service on the session bus. It is only asked when a session bus
// is known (DBUS_SESSION_BUS_ADDRESS, or the bus socket in XDG_RUNTIME_DIR), so that no bus is
// ever started on the desktop's behalf.
std::unique_ptr<NotificationDisplay> MakeFreedesktopDisplay(std::string appName,
                                                            std::shared_ptr<engine::MainThreadQueue> mainThread,
                                                            std::function<void(const std::string& why)> onUnavailable);

}  // namespace services

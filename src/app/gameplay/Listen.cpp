/*
 * Gives each listener a child object named after its channel, which therefore must not be null.
 * Callers can add further calls to the returned listener's Response.
 */
#include "app/gameplay/Listen.h"

namespace app {

Norra::Toolbox::GameEventListener* Listen(engine::SceneObject& parent, Norra::Toolbox::GameEvent* channel,
                                          engine::Object* target, std::function<void()> call) {
    auto* listener =
        engine::SceneObject::Create(channel->Name(), &parent)->AddBehaviour<Norra::Toolbox::GameEventListener>();
    listener->Events = {channel};
    listener->Response.AddConfigured(target, std::move(call));
    return listener;
}

}  // namespace app

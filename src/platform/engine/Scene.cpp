/*
 * Looks up scenes and their objects, and turns load and unload requests into work for the current
 * World. The manager has no state of its own: builders, scenes, the active scene and queued
 * operations all live in the World. Immediate loads build the scene before returning, while the
 * asynchronous calls only fill in an AsyncOperation and queue it. The caller and the queue share
 * that operation.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

Scene::~Scene() = default;

// "Scenes/Gameplay" gives "Gameplay"; a path without a slash is returned whole.
std::string Scene::Name() const {
    size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->Name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // Root names may repeat, so a root that lacks the rest of the path does not end the
        // search; the next root of that name is tried.
        if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> call) {
    if (done_) call(*this);
    else completed_.push_back(std::move(call));
}

// Registering a path again replaces its builder.
void SceneManager::Register(std::string path, SceneBuilder builder) {
    World::Current().builders_[std::move(path)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view path) {
    auto& b = World::Current().builders_;
    return b.find(path) != b.end();
}

Scene* SceneManager::LoadScene(std::string_view path, LoadSceneMode mode) {
    World& w = World::Current();
    // Copied because the view may point into the path of a scene that the loop below unloads, as
    // when a scene is reloaded by its own Path().
    std::string p(path);
    // Checked before anything is unloaded, so an unknown path in Single mode leaves the present
    // scenes in place.
    if (w.builders_.find(p) == w.builders_.end()) return w.BuildScene(p);  // logs the error
    if (mode == LoadSceneMode::Single)
        while (!w.scenes_.empty()) w.UnloadNow(w.scenes_.back().get());
    return w.BuildScene(p);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view path, LoadSceneMode mode) {
    World& w = World::Current();
    if (w.builders_.find(path) == w.builders_.end()) {
        Log::Error(Format("Scene '{0}' couldn't be loaded because no builder is registered for it", path));
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Load;
    op->path_ = std::string(path);
    op->mode_ = mode;
    // With real time 10 and a simulated load of 2 seconds, the load is ready at 12.
    op->readyAt_ = w.time_.realtime + w.simulatedLoadSeconds_;
    w.sceneOps_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view path) {
    return UnloadSceneAsync(GetSceneByPath(path));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    World& w = World::Current();
    // The unloading_ flag turns a second request for the same scene into null instead of a second
    // queued operation.
    if (!scene || !scene->loaded_ || scene->unloading_) return nullptr;
    scene->unloading_ = true;
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Unload;
    op->path_ = scene->Path();
    op->target_ = scene;
    w.sceneOps_.push_back(op);
    return op;
}

Scene* SceneManager::GetSceneByPath(std::string_view path) {
    for (auto& s : World::Current().scenes_)
        if (s->Path() == path) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : World::Current().scenes_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() { return World::Current().activeScene_; }

bool SceneManager::SetActiveScene(Scene* scene) {
    World& w = World::Current();
    // The pointer is compared with the listed scenes before it is read, so null or a pointer to a
    // scene already gone just gives false.
    for (auto& s : w.scenes_)
        if (s.get() == scene && scene->loaded_) {
            w.activeScene_ = scene;
            return true;
        }
    return false;
}

int SceneManager::SceneCount() { return static_cast<int>(World::Current().scenes_.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = World::Current().scenes_;
    if (index < 0 || index >= static_cast<int>(s.size())) return nullptr;
    return s[static_cast<size_t>(index)].get();
}

Response<Scene*>& SceneManager::SceneLoaded() { return World::Current().sceneLoaded_; }
Response<Scene*>& SceneManager::SceneUnloaded() { return World::Current().sceneUnloaded_; }

void SceneManager::SetSimulatedLoadSeconds(double seconds) { World::Current().simulatedLoadSeconds_ = seconds; }

}  // namespace engine

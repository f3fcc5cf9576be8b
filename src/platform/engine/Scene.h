#pragma once
// Scenes and the scene manager. A scene is built by a builder function registered under its
// path ("Scenes/Gameplay"); loads are additive by default, at once or asynchronous.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/NonOwning.h"
#include "platform/engine/Response.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string path, int handle) : path_(std::move(path)), handle_(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Path() const { return path_; }
    // The last part of the path.
    std::string Name() const;
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    std::vector<SceneObject*> RootObjects() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }
    // A root object by name, or an object by "root/child" path.
    SceneObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    std::string path_;
    int handle_;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

enum class LoadSceneMode { Single, Additive };

// A scene load or unload in progress. A load whose activation is held back stops at progress
// 0.9 until SetAllowSceneActivation(true); then it activates in a later frame and is done.
class AsyncOperation : public Operation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const override { return done_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Runs when the operation is done (at once when it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> call);
    const std::string& ScenePath() const { return path_; }

private:
    friend class World;
    friend class SceneManager;
    enum class Kind { Load, Unload };
    Kind kind_ = Kind::Load;
    std::string path_;
    LoadSceneMode mode_ = LoadSceneMode::Additive;
    NonOwning<Scene*> target_ = nullptr;  // for unloads
    double readyAt_ = 0;       // real time at which a load is ready to activate
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    bool failed_ = false;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
public:
    static void Register(std::string path, SceneBuilder builder);
    static bool IsRegistered(std::string_view path);

    // Loads at once. An unknown path logs one error and returns null.
    static Scene* LoadScene(std::string_view path, LoadSceneMode mode = LoadSceneMode::Additive);
    // Null with one error line for an unknown path.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view path,
                                                          LoadSceneMode mode = LoadSceneMode::Additive);
    // Null when the scene is not loaded.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view path);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

    static Scene* GetSceneByPath(std::string_view path);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static int SceneCount();
    static Scene* GetSceneAt(int index);

    static Response<Scene*>& SceneLoaded();
    static Response<Scene*>& SceneUnloaded();

    // Real seconds an asynchronous load takes to reach 0.9 (0: the next frame). For tests and
    // benchmarks of loading screens.
    static void SetSimulatedLoadSeconds(double seconds);
};

}  // namespace engine

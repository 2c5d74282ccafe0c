#pragma once
// Loading and unloading scenes by build index, single or additive, with asynchronous
// operations whose activation can be held back.
//
// Timing: a requested load is read (its objects built, no lifecycle step run) in the end
// of frame step of the frame it was asked in, at progress 0.9. It activates in that step or
// a later one, as soon as allowSceneActivation is true: a single load then destroys every
// other loaded scene (objects marked to survive stay), the new scene's objects are injected
// and their creation steps run, the scene becomes active, and `completed` is raised.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

namespace platform {

class Scene;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation final : public Object {
public:
    // 0 while waiting, 0.9 once read and held back, 1 when done.
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
    Notification<AsyncOperation&> completed;

    // The scene this operation loads or unloads (empty until read).
    platform::Scene* Scene() const { return _scene.Get(); }

private:
    friend class SceneManager;
    enum class Kind { Load, Unload } _kind = Kind::Load;
    int _buildIndex = -1;
    LoadSceneMode _mode = LoadSceneMode::Single;
    Ref<platform::Scene> _scene;
    std::unique_ptr<platform::Scene> _pending;
    bool _read = false;
};

class SceneManager {
public:
    // Fills an empty scene with the objects of a build index; returns false (after logging)
    // when the scene cannot be read. Installed by the asset module.
    using SceneReader = std::function<bool(int buildIndex, Scene& scene)>;

    SceneManager();
    ~SceneManager();

    void SetSceneReader(SceneReader reader, int sceneCount);
    int SceneCountInBuildSettings() const { return _sceneCount; }
    // Build indexes whose scene the reader could not read (each loaded empty), ascending and
    // each once, since the manager was made: a run that needed one had nothing to play.
    const std::vector<int>& UnreadableScenes() const { return _unreadable; }

    Scene* GetActiveScene() const;
    bool SetActiveScene(Scene* scene);
    // The scene that survives loads (made on first use).
    Scene& PersistentScene();
    // A new, empty, loaded scene made in code (tests, tools); it becomes active if none is.
    Scene& CreateScene(const std::string& name, int buildIndex = -1);
    std::vector<Scene*> LoadedScenes() const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;

    // Loads in this frame's end of frame step.
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

    // Raised after a scene's objects exist and before their creation steps (injection).
    Notification<Scene&> sceneObjectsBuilt;
    // Raised after a loaded scene activated.
    Notification<Scene&, LoadSceneMode> sceneLoaded;
    // Raised before a scene's objects are destroyed by an unload.
    Notification<Scene&> sceneUnloading;

    // The end of frame step: advances pending operations.
    void Update();
    // Destroys every scene at once (engine shutdown).
    void UnloadAllNow();

private:
    void Unload(Scene* scene);
    bool Read(AsyncOperation& op);
    void Activate(AsyncOperation& op);

    SceneReader _reader;
    int _sceneCount = 0;
    std::vector<int> _unreadable;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> _operations;
};

}  // namespace platform

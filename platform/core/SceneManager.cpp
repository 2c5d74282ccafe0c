/*
 * Queues scene loads and unloads and carries them out in request order when Update runs. A load is
 * first read into a pending scene owned by its operation, then activated, which moves that scene
 * into the loaded list and runs its objects' creation steps. The persistent scene is kept outside
 * that list, so single loads and unload requests leave it alone.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() { UnloadAllNow(); }

void SceneManager::SetSceneReader(SceneReader reader, int sceneCount) {
    _reader = std::move(reader);
    _sceneCount = sceneCount;
}

Scene* SceneManager::GetActiveScene() const { return _active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (scene == nullptr || !scene->IsLoaded()) return false;
    _active = scene;
    return true;
}

Scene& SceneManager::PersistentScene() {
    if (!_persistent) {
        _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        _persistent->_loaded = true;
    }
    return *_persistent;
}

Scene& SceneManager::CreateScene(const std::string& name, int buildIndex) {
    auto s = std::make_unique<Scene>(name, buildIndex);
    s->_loaded = true;
    Scene& ref = *s;
    _scenes.push_back(std::move(s));
    // The first scene becomes active; later ones leave the active scene as it is.
    if (_active == nullptr) _active = &ref;
    return ref;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : _scenes)
        if (s->IsLoaded()) out.push_back(s.get());
    if (_persistent) out.push_back(_persistent.get());
    return out;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& s : _scenes)
        if (s->IsLoaded() && s->buildIndex == buildIndex) return s.get();
    return nullptr;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { LoadSceneAsync(buildIndex, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    // With a count of 3, indexes 0 to 2 pass; before SetSceneReader the count is 0, so every index
    // is refused with nullptr.
    if (buildIndex < 0 || buildIndex >= _sceneCount) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Load;
    op->_buildIndex = buildIndex;
    op->_mode = mode;
    _operations.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (scene == nullptr || !scene->IsLoaded() || scene == _persistent.get()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->_kind = AsyncOperation::Kind::Unload;
    op->_scene = scene;
    _operations.push_back(op);
    return op;
}

bool SceneManager::Read(AsyncOperation& op) {
    op._pending = std::make_unique<Scene>("Scene" + std::to_string(op._buildIndex), op._buildIndex);
    op._read = true;
    op.progress = 0.9f;
    // With no reader installed the scene stays empty and is not recorded as unreadable.
    if (_reader && !_reader(op._buildIndex, *op._pending)) {
        Log::Error("Scene " + std::to_string(op._buildIndex) + " could not be read; it loads empty");
        // Sorted insert without duplicates: failures of 5, 2 and 5 leave 2, 5.
        const auto at = std::lower_bound(_unreadable.begin(), _unreadable.end(), op._buildIndex);
        if (at == _unreadable.end() || *at != op._buildIndex) _unreadable.insert(at, op._buildIndex);
    }
    return true;
}

void SceneManager::Activate(AsyncOperation& op) {
    if (op._mode == LoadSceneMode::Single) {
        // Copied first because Unload erases from _scenes while this loop runs.
        std::vector<Scene*> old;
        for (const auto& s : _scenes) old.push_back(s.get());
        for (Scene* s : old) Unload(s);
    }
    Scene* scene = op._pending.get();
    scene->_loaded = true;
    _scenes.push_back(std::move(op._pending));
    op._scene = scene;
    // Set before the creation steps, so that objects they create without naming a scene land in
    // this one.
    if (op._mode == LoadSceneMode::Single || _active == nullptr) _active = scene;
    sceneObjectsBuilt.Raise(*scene);
    for (SceneObject* root : scene->GetRootObjects()) root->FinishConstruction();
    op.progress = 1.0f;
    op.isDone = true;
    sceneLoaded.Raise(*scene, op._mode);
    op.completed.Raise(op);
}

void SceneManager::Unload(Scene* scene) {
    // Listeners run while the scene's objects still exist.
    sceneUnloading.Raise(*scene);
    scene->DestroyAllNow();
    scene->_loaded = false;
    if (_active == scene) _active = nullptr;
    auto it =
        std::find_if(_scenes.begin(), _scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    if (it != _scenes.end()) _scenes.erase(it);
    // Falls back to the oldest scene left; after the last unload there is no active scene.
    if (_active == nullptr && !_scenes.empty()) _active = _scenes.front().get();
}

void SceneManager::Update() {
    // Operations complete in request order; one that is held back holds back the later ones.
    while (!_operations.empty()) {
        // This shared copy keeps the operation alive after it is erased from the queue.
        auto op = _operations.front();
        if (op->_kind == AsyncOperation::Kind::Unload) {
            // The reference is empty if an earlier operation already destroyed the scene; the
            // unload then simply completes.
            if (Scene* s = op->_scene.Get(); s != nullptr && s->IsLoaded()) Unload(s);
            op->progress = 1.0f;
            op->isDone = true;
            _operations.erase(_operations.begin());
            op->completed.Raise(*op);
            continue;
        }
        if (!op->_read) Read(*op);
        if (!op->allowSceneActivation) break;
        // Removed before activation, so requests made by its handlers queue behind the remaining
        // ones and are still handled by this loop.
        _operations.erase(_operations.begin());
        Activate(*op);
    }
}

void SceneManager::UnloadAllNow() {
    // Waiting operations are dropped without raising completed.
    _operations.clear();
    while (!_scenes.empty()) Unload(_scenes.back().get());
    if (_persistent) {
        _persistent->DestroyAllNow();
        _persistent.reset();
    }
    _active = nullptr;
}

}  // namespace platform

#pragma once
// A loaded scene: owns its scene objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

class Scene final : public Object {
public:
    Scene(std::string name, int buildIndex);
    ~Scene() override;

    std::string name;
    int buildIndex;
    // The file it came from (empty for scenes made in code).
    std::string path;
    // Installer names of the scene's dependency-injection context.
    std::vector<std::string> contextInstallers;

    bool IsLoaded() const { return _loaded; }
    // Root objects in creation order.
    std::vector<SceneObject*> GetRootObjects() const;
    // Every object of the scene (roots and children), in creation order.
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return _objects; }
    int ObjectCount() const { return static_cast<int>(_objects.size()); }

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Engine;
    void Add(std::unique_ptr<SceneObject> o);
    std::unique_ptr<SceneObject> Remove(SceneObject* o);
    void DestroyAllNow();

    std::vector<std::unique_ptr<SceneObject>> _objects;
    bool _loaded = false;
};

}  // namespace platform

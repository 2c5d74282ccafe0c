#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace platform {

Scene::Scene(std::string n, int index) : name(std::move(n)), buildIndex(index) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : _objects)
        if (o->Transform().Parent() == nullptr && !o->DestroyRequested()) roots.push_back(o.get());
    return roots;
}

void Scene::Add(std::unique_ptr<SceneObject> o) { _objects.push_back(std::move(o)); }

std::unique_ptr<SceneObject> Scene::Remove(SceneObject* o) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [o](const auto& p) { return p.get() == o; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::DestroyAllNow() {
    // Roots first: each takes its hierarchy down with it. Teardown steps may make new
    // objects in this scene (an effect spawned on disable), so repeat until none is left.
    for (bool tornDown = true; tornDown;) {
        tornDown = false;
        for (std::size_t i = 0; i < _objects.size(); ++i) {
            SceneObject* o = _objects[i].get();
            if (o->Transform().Parent() == nullptr && !o->_tornDown) {
                o->TearDown();
                tornDown = true;
            }
        }
        for (std::size_t i = 0; i < _objects.size(); ++i)
            if (!_objects[i]->_tornDown) {
                _objects[i]->TearDown();
                tornDown = true;
            }
    }
    // Detach before freeing so that no transform points at a freed parent.
    for (const auto& o : _objects) {
        o->Transform()._children.clear();
        o->Transform()._parent = nullptr;
        ++Transform::_hierarchyVersion;
    }
    _objects.clear();
}

}  // namespace platform

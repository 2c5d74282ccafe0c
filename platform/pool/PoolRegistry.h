#pragma once
// The engine's list of pools (for Pool::Find) and the instantiator that makes new pooled
// instances.
//
// The instantiator makes one new instance of a template as an inactive child of `parent`
// (no lifecycle step has run yet) and returns it, or returns nullptr after logging why not.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/TemplateRef.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace platform {

class Pool;
class SceneObject;
class Transform;

class PoolRegistry final : public EngineService {
public:
    using Instantiator = std::function<SceneObject*(const TemplateRef& templateRef, Transform& parent)>;

    explicit PoolRegistry(Engine&) {}

    void SetInstantiator(Instantiator instantiator) { _instantiator = std::move(instantiator); }
    const Instantiator& CurrentInstantiator() const { return _instantiator; }

    void Add(Pool& pool);
    void Remove(Pool& pool);
    Pool* Find(const std::string& name) const;

private:
    Instantiator _instantiator;
    std::vector<Ref<Pool>> _pools;
};

}  // namespace platform

/*
 * Finds, builds and keeps the single instance behind each bound type, and fills the injection
 * points of components. The three resolve functions search from this container up through its
 * parents, then call Obtain on the container that holds the binding, which returns the kept
 * instance or makes it. Failures in that path are thrown as exceptions, while Inject sits on top
 * of TryResolve and turns them into log lines, so one bad dependency does not stop the rest of an
 * object tree.
 */
#include "platform/di/DiContainer.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace di_detail {

// Without a scene the persistent scene is searched, and without a running engine the answer is
// nullptr, which the hierarchy binding turns into a ResolveError.
Component* FindInScene(Scene* scene, const std::function<bool(Component&)>& isMatch) {
    if (scene == nullptr) {
        if (!Engine::HasCurrent()) return nullptr;
        scene = &Engine::Current().Scenes().PersistentScene();
    }
    for (const auto& object : scene->Objects()) {
        // An object already marked for destruction is passed over, so a binding does not latch on
        // to a component about to vanish.
        if (object->DestroyRequested()) continue;
        for (const auto& component : object->Components())
            if (component->IsAlive() && isMatch(*component)) return component.get();
    }
    return nullptr;
}

void LogIncompleteBinding(const std::string& typeName) {
    Log::Error("The binding of '" + typeName +
               "' was left incomplete (no FromInstance, AsSingle, FromMethod or FromComponentInHierarchy); "
               "nothing is bound");
}

void LogNullInstance(const std::string& typeName) {
    Log::Error("FromInstance of '" + typeName + "' was given no instance; nothing is bound");
}

}  // namespace di_detail

namespace {
// Clears a binding's building flag however its construction ends.
struct BuildingScope {
    // Refers to the binding's own flag. Clearing it in the destructor matters when construction
    // throws: a flag left set would make each later resolve report a false cycle.
    bool& flag;
    explicit BuildingScope(bool& f) : flag(f) { flag = true; }
    ~BuildingScope() { flag = false; }
};
}  // namespace

DiContainer::DiContainer(DiContainer* parent, platform::Scene* scene) : _parent(parent), _scene(scene) {}
DiContainer::~DiContainer() = default;

void DiContainer::AddBinding(std::type_index type, std::string typeName,
                             std::function<std::shared_ptr<void>(DiContainer& owner)> make) {
    // Checked before anything is stored, so the first binding and any instance it has made stay
    // untouched.
    if (_bindings.count(type) != 0) {
        Log::Error("'" + typeName + "' is already bound in this container; the later binding is ignored");
        return;
    }
    Binding b;
    b.typeName = std::move(typeName);
    b.make = std::move(make);
    _bindings.emplace(type, std::move(b));
}

DiContainer::Binding* DiContainer::FindBinding(std::type_index type, DiContainer*& owner) {
    // The nearest container wins, so a child's binding hides its parent's for the same type.
    for (DiContainer* c = this; c != nullptr; c = c->_parent) {
        auto it = c->_bindings.find(type);
        if (it != c->_bindings.end()) {
            owner = c;
            // Elements of an unordered_map keep their address when others are inserted, so this
            // pointer survives a make function that adds bindings.
            return &it->second;
        }
    }
    owner = nullptr;
    return nullptr;
}

bool DiContainer::HasBinding(std::type_index type, bool searchParents) const {
    // Without `searchParents` the step goes straight to nullptr, so only this container is
    // checked.
    for (const DiContainer* c = this; c != nullptr; c = searchParents ? c->_parent : nullptr)
        if (c->_bindings.count(type) != 0) return true;
    return false;
}

std::shared_ptr<void> DiContainer::Obtain(Binding& binding) {
    // A hierarchy binding also needs its watched component to be alive; once that is gone, control
    // falls through and the search runs again.
    if (binding.made && (!binding.watchesObject || binding.watched)) return binding.instance;
    // If A needs B and B needs A, resolving A flags A, then B, and the second request for A lands
    // here. The flags clear as the exception unwinds.
    if (binding.building)
        throw ResolveError("Circular dependency: '" + binding.typeName +
                           "' needs itself while it is being built");
    std::shared_ptr<void> made;
    {
        BuildingScope scope(binding.building);
        // Callers invoke Obtain on the owner, so dependencies are looked up from the container
        // holding the binding, not from the child that asked.
        made = binding.make(*this);
    }
    // Reached only when make returned. If it threw, the binding is as it was before and the next
    // resolve tries again.
    binding.instance = std::move(made);
    binding.made = true;
    return binding.instance;
}

// Called by a hierarchy binding's make function while Obtain is still running, so the watch is in
// place before the instance is marked as made.
void DiContainer::Watch(std::type_index type, Object* object) {
    auto it = _bindings.find(type);
    if (it == _bindings.end()) return;
    it->second.watchesObject = true;
    it->second.watched.Reset(object);
}

std::shared_ptr<void> DiContainer::Resolve(std::type_index type, const std::string& typeName) {
    DiContainer* owner = nullptr;
    Binding* binding = FindBinding(type, owner);
    if (binding == nullptr)
        throw ResolveError("No binding for '" + typeName + "' in the container or its parents");
    return owner->Obtain(*binding);
}

std::shared_ptr<void> DiContainer::TryResolve(std::type_index type) {
    DiContainer* owner = nullptr;
    Binding* binding = FindBinding(type, owner);
    // The only case reported as nullptr by this function itself; a bound type that fails to build
    // throws out of Obtain.
    if (binding == nullptr) return nullptr;
    return owner->Obtain(*binding);
}

// Used for constructor arguments: it differs from Resolve only in naming the class being built in
// the error.
std::shared_ptr<void> DiContainer::ResolveFor(std::type_index type, const std::string& typeName,
                                              const std::string& neededBy) {
    DiContainer* owner = nullptr;
    Binding* binding = FindBinding(type, owner);
    if (binding == nullptr)
        throw ResolveError("No binding for '" + typeName + "' in the container or its parents (needed by '" +
                           neededBy + "')");
    return owner->Obtain(*binding);
}

}  // namespace platform

// Injection into components through the injection points their Reflect declares.
namespace platform {

void DiContainer::Inject(Component& component) {
    const TypeInfo* info = TypeRegistry::Of(component);
    if (info == nullptr || !info->HasInjection()) return;
    // The resolver captures this prefix by reference, so it has to stay alive until the injection
    // below is done.
    const std::string where = "Injecting '" + info->name + "' on '" + component.SceneObject().name + "': ";
    const InjectResolver resolve = [this, &where](std::type_index type, const std::string& typeName) {
        try {
            // An unbound type gives null and is logged here. A failed build or a cycle arrives as
            // ResolveError and is logged in the catch, which also answers null.
            std::shared_ptr<void> found = TryResolve(type);
            if (!found)
                Log::Error(where + "no binding for '" + typeName + "' in the container or its parents");
            return found;
        } catch (const ResolveError& e) {
            Log::Error(where + e.what());
            return std::shared_ptr<void>();
        }
    };
    try {
        // The outer catch takes what the resolver lets through, such as a standard exception other
        // than ResolveError from a dependency's constructor.
        info->Inject(component, resolve);
    } catch (const std::exception& e) {
        Log::Error(where + e.what());
    }
}

// An object's own components are injected before those of its children, depth first. The size is
// read again on each step, so components and children appended on the way are injected too.
void DiContainer::InjectGameObject(SceneObject& object) {
    // Index loops: a Construct may add components or children.
    for (std::size_t i = 0; i < object.Components().size(); ++i) Inject(*object.Components()[i]);
    for (std::size_t i = 0; i < object.Transform().Children().size(); ++i)
        InjectGameObject(object.Transform().Children()[i]->SceneObject());
}

}  // namespace platform

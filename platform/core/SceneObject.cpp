#include "platform/core/SceneObject.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace platform {

namespace {

// The children of a transform as they were when a walk over them started (the steps called
// on the way may re-parent them). The lists live on one stack per thread, as the walks nest
// down the hierarchy, so that activating and deactivating pooled objects allocates nothing
// once the stack has grown.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const platform::Transform& t) : _base(Stack().size()) {
        const std::vector<platform::Transform*>& children = t.Children();
        Stack().insert(Stack().end(), children.begin(), children.end());
        _count = children.size();
    }
    ~ChildrenSnapshot() { Stack().resize(_base); }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;

    std::size_t Count() const { return _count; }
    // Read again on every use: a nested walk may have grown (and moved) the stack.
    platform::Transform* operator[](std::size_t i) const { return Stack()[_base + i]; }

private:
    static std::vector<platform::Transform*>& Stack() {
        thread_local std::vector<platform::Transform*> stack;
        return stack;
    }
    std::size_t _base;
    std::size_t _count = 0;
};

}  // namespace

// An activation walk reads every component of the object and the first line of every child.
// Each of those is a wait for memory when the object was last touched long ago (a pooled
// shot coming back, a hit one going), and each address is known before the walk needs it:
// asking for all of them first lets the waits overlap instead of following one another. A
// child is found from its transform's address (the transform is a member of its object)
// rather than through the transform's owner, which would be a wait of its own.
void SceneObject::AskForComponentsAndChildren() const {
    for (const auto& c : _components) __builtin_prefetch(c.get());
    // From the start of an object to the end of its transform's parent and owner: the walk's
    // first reads of a child (two lines at most, objects being 16-byte aligned).
    const std::uintptr_t transformAt =
        reinterpret_cast<std::uintptr_t>(&_transform) - reinterpret_cast<std::uintptr_t>(this);
    const std::uintptr_t firstReads = transformAt + 2 * sizeof(void*) - 1;
    for (const platform::Transform* child : _transform.Children()) {
        const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(child) - transformAt;
        __builtin_prefetch(reinterpret_cast<const void*>(object));
        __builtin_prefetch(reinterpret_cast<const void*>(object + firstReads));
    }
}

void SceneObject::AskForLists() const {
    __builtin_prefetch(_components.data());
    __builtin_prefetch(_transform.Children().data());
}

void SceneObject::AskForContactTakers() const {
    unsigned takers = _contactTakers;
    const std::size_t n = _components.size();
    while (takers != 0) {
        const auto i = static_cast<std::size_t>(std::countr_zero(takers));
        if (i >= n) return;
        __builtin_prefetch(_components[i].get());
        takers &= takers - 1;
    }
}

void SceneObject::AskForSubtree(int step) const {
    if (step <= 1) {
        if (step == 0)
            AskForLists();
        else
            AskForComponentsAndChildren();
        return;
    }
    for (const platform::Transform* child : _transform.Children())
        child->SceneObject().AskForSubtree(step - 2);
}

SceneObject::SceneObject(std::string n, platform::Scene* scene) : name(std::move(n)), _scene(scene) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(const std::string& name, platform::Scene* scene) {
    SceneObject& o = CreateUnderConstruction(name, scene);
    o._constructed = true;
    o.RefreshActivation();
    return o;
}

SceneObject& SceneObject::CreateUnderConstruction(const std::string& name, platform::Scene* scene) {
    if (scene == nullptr) {
        SceneManager& sm = Engine::Current().Scenes();
        scene = sm.GetActiveScene();
        if (scene == nullptr) scene = &sm.CreateScene("Untitled");
    }
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(name, scene));
    SceneObject& o = *owned;
    o._constructed = false;
    scene->Add(std::move(owned));
    return o;
}

void SceneObject::MarkConstructed() {
    _constructed = true;
    for (platform::Transform* c : _transform.Children()) c->SceneObject().MarkConstructed();
}

void SceneObject::FinishConstruction() {
    MarkConstructed();
    RefreshActivation();
}

void SceneObject::Destroy(SceneObject* object) {
    if (object == nullptr || object->DestroyPending()) return;
    object->MarkDestroyPending();
    Engine::Current().QueueDestroy(*object);
}

void SceneObject::Destroy(Component* component) {
    if (component == nullptr || component->_destroyed) return;
    Engine::Current().QueueDestroy(*component);
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    if (object._transform.Parent() != nullptr) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object.name);
        return;
    }
    object.MoveToScene(Engine::Current().Scenes().PersistentScene());
}

void SceneObject::MoveToScene(platform::Scene& target) {
    if (_scene == &target) return;
    std::vector<SceneObject*> subtree{this};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (platform::Transform* c : subtree[i]->_transform.Children()) subtree.push_back(&c->SceneObject());
    for (SceneObject* o : subtree) {
        if (auto owned = o->_scene->Remove(o)) target.Add(std::move(owned));
        o->_scene = &target;
    }
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    for (platform::Scene* s : Engine::Current().Scenes().LoadedScenes())
        for (const auto& o : s->Objects())
            if (o->_activeInHierarchy && !o->DestroyPending() && o->tag == tag) return o.get();
    return nullptr;
}

SceneObject* SceneObject::Find(const std::string& name) {
    for (platform::Scene* s : Engine::Current().Scenes().LoadedScenes())
        for (const auto& o : s->Objects())
            if (o->_activeInHierarchy && !o->DestroyPending() && o->name == name) return o.get();
    return nullptr;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->_owner = this;
    c->_typeId = ComponentTypes::DynamicId(*c);
    Component* raw = c.get();
    _components.push_back(std::move(c));
    if ((raw->_hooks & Component::TriggerContactHook) != 0)
        _contactTakers |= static_cast<std::uint16_t>(
            1u << std::min<std::size_t>(_components.size() - 1, contactOverflowBit));
    ForgetLookups();
    if (_constructed && _activeInHierarchy) {
        raw->_created = true;
        raw->OnCreate();
        if (raw->_enabled && _activeInHierarchy && !raw->_destroyed && !raw->IsLive()) {
            Engine::Current().AddLive(*raw);
            raw->OnEnable();
            if (!raw->_firstFrameDone) Engine::Current().QueueFirstFrame(*raw);
        }
    }
}

void SceneObject::NoteContactTakers() {
    _contactTakers = 0;
    for (std::size_t i = 0; i < _components.size(); ++i)
        if ((_components[i]->_hooks & Component::TriggerContactHook) != 0)
            _contactTakers |= static_cast<std::uint16_t>(1u << std::min<std::size_t>(i, contactOverflowBit));
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivation();
}

void SceneObject::OnParentChanged(bool) { RefreshActivation(); }

void SceneObject::RefreshActivation() {
    if (!_constructed) return;
    const platform::Transform* p = _transform.Parent();
    const bool parentActive = p == nullptr || p->SceneObject()._activeInHierarchy;
    const bool now = _activeSelf && parentActive && !DestroyPending();
    if (now == _activeInHierarchy) return;
    if (now)
        Activate();
    else
        Deactivate();
}

void SceneObject::Activate() {
    Engine& engine = Engine::Current();
    _activeInHierarchy = true;
    AskForComponentsAndChildren();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        if (!c->_created) {
            c->_created = true;
            c->OnCreate();
            if (!_activeInHierarchy) return;  // deactivated by its own creation step
        }
        if (c->_enabled && !c->IsLive() && !c->_destroyed) {
            engine.AddLive(*c);
            c->OnEnable();
            if (!c->_firstFrameDone) engine.QueueFirstFrame(*c);
            if (!_activeInHierarchy) return;
        }
    }
    const ChildrenSnapshot children(_transform);
    for (std::size_t i = 0; i < children.Count(); ++i) {
        if (!_activeInHierarchy) return;
        children[i]->SceneObject().RefreshActivation();
    }
}

void SceneObject::Deactivate() {
    Engine& engine = Engine::Current();
    _activeInHierarchy = false;
    AskForComponentsAndChildren();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_routineCount != 0) engine.StopRoutines(*c);  // most have none: no call
        if (c->IsLive()) {
            engine.RemoveLive(*c);
            c->OnDisable();
        }
    }
    const ChildrenSnapshot children(_transform);
    for (std::size_t i = 0; i < children.Count(); ++i) children[i]->SceneObject().RefreshActivation();
}

void SceneObject::TearDown() {
    // Disable steps of the whole hierarchy, then destruction steps, children before parents.
    if (_tornDown) return;
    _tornDown = true;
    MarkDestroyPending();
    if (_activeInHierarchy) Deactivate();
    {
        const ChildrenSnapshot children(_transform);
        for (std::size_t i = 0; i < children.Count(); ++i) children[i]->SceneObject().TearDown();
    }
    Engine& engine = Engine::Current();
    for (auto& c : _components) {
        engine.StopRoutines(*c);
        if (!c->_destroyed && c->_created) c->OnDestroy();
        c->_destroyed = true;
        ForgetLookups();  // later OnDestroy steps must not find this one
    }
    onDestroyed.Raise();
}

void SceneObject::SendTriggerContact(Collider& other) {
    // Most components of a hit object (renderers, agents, colliders) take no contacts: they
    // are skipped without being loaded. The takers are read again after every call, as a
    // handler may add components (which then hear of this contact too).
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (i < contactOverflowBit) {
            const unsigned ahead = static_cast<unsigned>(_contactTakers) >> i;
            if (ahead == 0) return;
            i += static_cast<std::size_t>(std::countr_zero(ahead));
            if (i >= _components.size()) return;
        }
        Component* c = _components[i].get();
        if (c->IsLive() && (c->_hooks & Component::TriggerContactHook) != 0) c->OnTriggerContact(other);
    }
}

void SceneObject::SendSpawned(Pool& pool) {
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (!_components[i]->_destroyed) _components[i]->OnSpawned(pool);
    const ChildrenSnapshot children(_transform);
    for (std::size_t i = 0; i < children.Count(); ++i) children[i]->SceneObject().SendSpawned(pool);
}

}  // namespace platform

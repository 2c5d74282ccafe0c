#pragma once
// An object in a scene: name, tag, layer, active flag, transform and components.
//
// A scene owns its objects and an object owns its components. Destroy is deferred to the
// end of the frame; references (Ref<T>) test false once the object is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/Notification.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

class SceneObject final : public Object {
    // First, in the line the object starts with (the flags in the padding at the end of
    // Object, the component list, then the transform's parent and owner): what an activation walk
    // reads of every object below the one it switches (most of which it then leaves as they
    // are), and what switching one and delivering a contact to one read first. An object
    // switched long after it was last touched (a pooled shot going or coming back) then
    // waits for one line before its components, not for two.
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _constructed = true;
    bool _tornDown = false;
    // Bit i: component i takes trigger contacts. The last bit stands for every component from
    // that index on (each of them is then asked), so that a contact touches only the
    // components that take it: a grower's collider, agent and renderers are not loaded.
    static constexpr int contactOverflowBit = 15;
    std::uint16_t _contactTakers = 0;
    std::vector<std::unique_ptr<Component>> _components;
    platform::Transform _transform{*this};

public:
    ~SceneObject() override;

    // Makes an active object in the active scene (or the given one), under no parent.
    static SceneObject& Create(const std::string& name = "SceneObject", platform::Scene* scene = nullptr);
    // Deferred destruction of an object (with its children) or of one component.
    static void Destroy(SceneObject* object);
    static void Destroy(Component* component);
    // Moves a root object to the scene that survives scene loads.
    static void DontDestroyOnLoad(SceneObject& object);
    // The first active object with this tag in any loaded scene; nullptr when none.
    static SceneObject* FindWithTag(const std::string& tag);
    // The first active object with this name in any loaded scene; nullptr when none.
    static SceneObject* Find(const std::string& name);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    platform::Transform& Transform() { return _transform; }
    const platform::Transform& Transform() const { return _transform; }
    platform::Scene* Scene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = Component::Made(std::make_unique<T>(std::forward<Args>(args)...));
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds a component made elsewhere (the type registry's factories).
    Component& AddComponent(std::unique_ptr<Component> component);

    // The first live component that is a T, in the order they were added. Answers are kept
    // per object and type until the object's components change, so a repeated look-up is a
    // short scan of the types asked of this object.
    template <class T>
    T* GetComponent() const {
        const int query = ComponentTypes::Id<T>();
        for (const Found& f : _found)
            if (f.type == query) return Cast<T>(f.component);
        Component* hit = nullptr;
        for (const auto& c : _components)
            if (!c->_destroyed && ComponentTypes::IsA<T>(c->_typeId, *c)) {
                hit = c.get();
                break;
            }
        _found.push_back({query, hit});
        return Cast<T>(hit);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (!c->_destroyed && ComponentTypes::IsA<T>(c->_typeId, *c)) out.push_back(Cast<T>(c.get()));
        return out;
    }
    // Calls f(T&) on every live component that is a T, in the order they were added, without
    // making a list.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (const auto& c : _components)
            if (!c->_destroyed && ComponentTypes::IsA<T>(c->_typeId, *c)) f(*Cast<T>(c.get()));
    }
    // The first component of this type on this object or below it, depth first. Unless
    // includeInactive, only active objects and enabled components count.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        for (const auto& c : _components)
            if (!c->_destroyed && (includeInactive || c->_enabled) && ComponentTypes::IsA<T>(c->_typeId, *c))
                return Cast<T>(c.get());
        for (platform::Transform* child : _transform.Children())
            if (T* t = child->SceneObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (!c->_destroyed && ComponentTypes::IsA<T>(c->_typeId, *c)) out.push_back(Cast<T>(c.get()));
        for (platform::Transform* child : _transform.Children())
            child->SceneObject().template GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr;
             o = o->_transform.Parent() ? &o->_transform.Parent()->SceneObject() : nullptr)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Asks for the memory that switching this object on or off reads first, in two steps a
    // while apart (each needs what the one before brought): its component and child lists,
    // then their entries. For code that knows which objects it will switch a few calls
    // ahead; asking changes nothing.
    void AskForLists() const;
    void AskForComponentsAndChildren() const;
    // The same one generation further down for each step: step 2g asks for the lists of the
    // objects g generations below this one, step 2g + 1 for what those lists hold. A caller
    // asks for step k + 1 only once step k has had time to come, as each reads what the one
    // before brought.
    void AskForSubtree(int step) const;

    // Delivers a trigger contact to every live component of this object.
    void SendTriggerContact(Collider& other);
    // Asks for the components a contact is delivered to (once AskForLists has had time to
    // come): for the physics step, which knows the objects of the contacts it delivers next.
    void AskForContactTakers() const;
    // Delivers the spawned hook to every component of this object and its children.
    void SendSpawned(Pool& pool);

    // Raised once, just before the object is destroyed (its components already torn down).
    Notification<> onDestroyed;

    // Objects built from a file are made "under construction": they run no lifecycle step
    // until FinishConstruction, which runs the creation steps of the whole hierarchy.
    static SceneObject& CreateUnderConstruction(const std::string& name, platform::Scene* scene);
    void FinishConstruction();
    bool UnderConstruction() const { return !_constructed; }
    bool DestroyRequested() const { return DestroyPending(); }

private:
    friend class platform::Scene;
    friend class platform::Transform;
    struct Found {
        int type;
        Component* component;  // nullptr: none
    };
    // Components are Component-derived in the usual case, where the memo's answer makes the
    // down-cast safe; a T outside the component tree (an interface) still needs the cast.
    template <class T>
    static T* Cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    void ForgetLookups() { _found.clear(); }
    // Rebuilds _contactTakers from the component list (after it changed other than by an
    // append).
    void NoteContactTakers();
    friend class Engine;
    friend class SceneManager;
    SceneObject(std::string name, platform::Scene* scene);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged(bool wasActiveInHierarchy);
    void RefreshActivation();
    void Activate();
    void Deactivate();
    void TearDown();
    void MarkConstructed();
    // Moves this object and everything below it to another scene's ownership.
    void MoveToScene(platform::Scene& scene);

    platform::Scene* _scene;
    mutable std::vector<Found> _found;  // look-up answers by type id
};

}  // namespace platform

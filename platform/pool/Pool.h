#pragma once
// A named pool of template instances in the scene (projectiles, enemies, effects ...).
//
// The pool owns its instances: they are children of the pool's object, so they go with the
// pool's scene. `Spawn` re-uses an inactive instance of the template, or makes a new one,
// places it (world position and rotation), activates it (its creation steps on first use,
// then its enable steps) and then calls `OnSpawned(pool)` on every component of the object
// and its children. `Despawn` deactivates the object (its disable steps run) and keeps it
// for re-use. `Preload` makes inactive instances ahead of time; the authored preload list
// is made on the pool's first frame, after every creation step of its scene.
//
// Pools are found by name while they exist (`Pool::Find("Enemy")`); keep the result in a
// Ref<Pool>, which tests false once the pool's scene is unloaded.
//
// New instances come from the engine's instantiator (PoolRegistry::SetInstantiator), which
// the asset module installs to instantiate template files.
#include <string>
#include <vector>

#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/pool/InstanceIndex.h"

namespace platform {

template <class T>
class Fields;

struct PoolPreload {
    TemplateRef templateRef;
    int count = 0;
    static void Reflect(Fields<PoolPreload>& f);
};

class Pool final : public Component {
public:
    // The first existing pool with this name, or nullptr.
    static Pool* Find(const std::string& name);

    const std::string& PoolName() const { return _poolName; }
    void SetPoolName(std::string name) { _poolName = std::move(name); }
    const std::vector<PoolPreload>& Preloads() const { return _preloads; }
    void SetPreloads(std::vector<PoolPreload> p) { _preloads = std::move(p); }

    // The spawned object, or nullptr (logged) when the template cannot be instantiated.
    platform::SceneObject* Spawn(const TemplateRef& templateRef);
    platform::SceneObject* Spawn(const TemplateRef& templateRef, const Vector3& position,
                                 const Quaternion& rotation);
    // The place of a template in this pool (made on first use), so that a caller spawning it
    // often spawns it again without comparing paths; valid while the pool exists.
    int KindOf(const TemplateRef& templateRef);
    // Spawn of the template with that place; nullptr (logged) for a number KindOf never gave.
    platform::SceneObject* SpawnKind(int kind, const Vector3& position, const Quaternion& rotation);
    // Deactivates an object this pool spawned and keeps it for re-use; anything else is
    // logged and left alone. Despawning an inactive object does nothing.
    void Despawn(platform::SceneObject& object);
    // Despawns the object when it is out from this pool (IsSpawned) and says so; anything
    // else is left alone, with nothing logged (false).
    bool TryDespawn(platform::SceneObject& object);
    // Makes inactive instances until `count` instances of the template are available.
    // Returns how many were made.
    int Preload(const TemplateRef& templateRef, int count);

    bool IsSpawned(const platform::SceneObject& object) const;
    // Asks for the memory a despawn of this object reads first (its entry in the pool's index,
    // its lists), for a caller that knows a few despawns ahead which objects go; asking
    // changes nothing.
    void AskForDespawn(const platform::SceneObject& object) const;

    static void Reflect(Fields<Pool>& f);
    // Instances of the template that exist (spawned or waiting).
    int InstanceCount(const TemplateRef& templateRef) const;
    // Instances of the template waiting for re-use.
    int AvailableCount(const TemplateRef& templateRef) const;

private:
    // An instance waiting for re-use, by its object and handle without a count on the handle:
    // `instances` keeps every handle alive, and a destroyed instance leaves `available` before
    // `instances` lets its handle go. Parking and re-using thousands of objects a frame then
    // changes no reference count (each change was a locked add on a line of its own).
    struct Waiting {
        platform::SceneObject* object;
        const ObjectHandle* handle;
        // The object, or nullptr once it is destroyed.
        platform::SceneObject* Get() const { return handle->target != nullptr ? object : nullptr; }
    };
    struct Entry {
        TemplateRef templateRef;
        std::vector<Ref<platform::SceneObject>> instances;
        std::vector<Waiting> available;
        std::size_t sweepAt = 0;  // instance count at which destroyed ones are next dropped
    };
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    Entry& EntryFor(const TemplateRef& templateRef);
    const Entry* FindEntry(const TemplateRef& templateRef) const;
    platform::SceneObject* MakeInstance(Entry& entry);
    platform::SceneObject* SpawnFrom(Entry& entry, const Vector3& position, const Quaternion& rotation);
    // The entry that made this object, or nullptr.
    Entry* EntryOf(const platform::SceneObject& object);
    void Park(Entry& entry, platform::SceneObject& object);

    std::string _poolName;
    std::vector<PoolPreload> _preloads;
    std::vector<Entry> _entries;
    // Which entry made each instance, by the instance's handle (kept alive by the entry's
    // Ref, so a key is never a later object's): despawning costs a look-up, not a scan.
    InstanceIndex _entryOf;
};

}  // namespace platform

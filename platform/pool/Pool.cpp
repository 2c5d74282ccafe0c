/*
 * Keeps one entry per template, holding all instances made from it and a list of those waiting. A
 * spawn takes a waiting instance or makes one, places it and switches it on; a despawn finds the
 * entry through the handle index, switches the object off and puts it back on the list. The
 * waiting list and the index hold bare handle pointers that stay good only while the entry's Ref
 * exists. Entries are only appended, because their positions serve as kinds and as index values.
 */
#include "platform/pool/Pool.h"

#include <string>

#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/pool/PoolRegistry.h"

GROWER_REGISTER_TYPE_AS(platform::Pool, "Pool")

namespace platform {

void PoolPreload::Reflect(Fields<PoolPreload>& f) {
    f.Field("template", &PoolPreload::templateRef);
    f.Field("count", &PoolPreload::count);
}

void Pool::Reflect(Fields<Pool>& f) {
    f.Field("name", &Pool::_poolName);
    f.Field("preloads", &Pool::_preloads);
}

Pool* Pool::Find(const std::string& name) {
    auto* registry = Engine::Current().FindService<PoolRegistry>();
    return registry ? registry->Find(name) : nullptr;
}

// Only the pool itself is registered; its name is read at each search, so it may still change
// afterwards.
void Pool::OnCreate() { Engine::Current().Service<PoolRegistry>().Add(*this); }

void Pool::OnFirstFrame() {
    // Preload tops up to a count and does not add to it: the same template listed with 5 and then
    // 8 ends with 8 waiting, not 13.
    for (const PoolPreload& p : _preloads) Preload(p.templateRef, p.count);
}

void Pool::OnDestroy() {
    if (auto* registry = Engine::Current().FindService<PoolRegistry>()) registry->Remove(*this);
}

Pool::Entry& Pool::EntryFor(const TemplateRef& templateRef) {
    for (Entry& e : _entries)
        if (e.templateRef == templateRef) return e;
    // This may move the whole vector, so an Entry reference is good only until the next new
    // template; a position stays right. With sweepAt at 0 the first instance runs a sweep of
    // nothing, which sets it to 16.
    _entries.push_back(Entry{templateRef, {}, {}, 0});
    return _entries.back();
}

const Pool::Entry* Pool::FindEntry(const TemplateRef& templateRef) const {
    for (const Entry& e : _entries)
        if (e.templateRef == templateRef) return &e;
    return nullptr;
}

// The result is inactive and recorded in `instances` and the index, but not in `available`:
// SpawnFrom sends it straight out, Preload lists it. `entry` must be an element of `_entries`, as
// its position is worked out from its address.
platform::SceneObject* Pool::MakeInstance(Entry& entry) {
    const auto& instantiate = Engine::Current().Service<PoolRegistry>().CurrentInstantiator();
    // Template files by default; tests and tools may install their own instantiator.
    platform::SceneObject* made = instantiate
                                      ? instantiate(entry.templateRef, Transform())
                                      : Templates::InstantiateInactive(entry.templateRef, Transform());
    if (made == nullptr) {
        Log::Error("Pool '" + _poolName + "': template '" + entry.templateRef.path +
                   "' could not be instantiated");
        return nullptr;
    }
    made->SetActive(false);
    // Destroyed instances are dropped when the list has doubled since the last sweep, so that
    // making instances stays linear overall.
    if (entry.instances.size() >= entry.sweepAt) {
        // Waiting ones go first: their handles are alive only while `instances` holds them.
        std::erase_if(entry.available, [](const Waiting& w) { return w.Get() == nullptr; });
        if (std::erase_if(entry.instances, [](const Ref<platform::SceneObject>& r) { return !r; }) > 0) {
            // Handles of destroyed instances are let go: their keys must go first.
            _entryOf.Clear();
            // The index cannot drop single keys, so it is rebuilt from every entry, not just this
            // one. Destroyed instances of other entries get no key here; their Refs wait for their
            // own entry's sweep.
            for (std::size_t i = 0; i < _entries.size(); ++i)
                for (const auto& r : _entries[i].instances)
                    if (r) _entryOf.Set(r->Handle().get(), i);
        }
        // If all 16 instances are alive at the second sweep, the next comes at 48; if only 4 are
        // left, at 24.
        entry.sweepAt = 2 * entry.instances.size() + 16;
    }
    if (made->Transform().Parent() != &Transform()) made->Transform().SetParent(&Transform(), true);
    entry.instances.emplace_back(made);
    _entryOf.Set(made->Handle().get(), static_cast<std::size_t>(&entry - _entries.data()));
    return made;
}

platform::SceneObject* Pool::Spawn(const TemplateRef& templateRef) {
    return Spawn(templateRef, Transform().Position(), Transform().Rotation());
}

platform::SceneObject* Pool::Spawn(const TemplateRef& templateRef, const Vector3& position,
                                   const Quaternion& rotation) {
    return SpawnFrom(EntryFor(templateRef), position, rotation);
}

// Adds an entry for an unknown template without making an instance.
int Pool::KindOf(const TemplateRef& templateRef) {
    return static_cast<int>(&EntryFor(templateRef) - _entries.data());
}

platform::SceneObject* Pool::SpawnKind(int kind, const Vector3& position, const Quaternion& rotation) {
    if (kind < 0 || static_cast<std::size_t>(kind) >= _entries.size()) {
        Log::Error("Pool '" + _poolName + "': no template of kind " + std::to_string(kind));
        return nullptr;
    }
    return SpawnFrom(_entries[static_cast<std::size_t>(kind)], position, rotation);
}

platform::SceneObject* Pool::SpawnFrom(Entry& entry, const Vector3& position, const Quaternion& rotation) {
    platform::SceneObject* object = nullptr;
    // Takes the most recently parked instance first. A rejected candidate leaves the list for
    // good, but one switched on by other code is still in the index and can be despawned as usual.
    while (object == nullptr && !entry.available.empty()) {
        platform::SceneObject* candidate = entry.available.back().Get();
        entry.available.pop_back();
        // Destroyed meanwhile, or switched on by someone else: not free any more.
        if (candidate != nullptr && !candidate->DestroyRequested() && !candidate->ActiveSelf())
            object = candidate;
    }
    if (object == nullptr) object = MakeInstance(entry);
    if (object == nullptr) return nullptr;
    // Placed before it is switched on, so that its enable steps already see the new position.
    object->Transform().SetPositionAndRotation(position, rotation);
    object->SetActive(true);
    object->SendSpawned(*this);
    return object;
}

void Pool::AskForDespawn(const platform::SceneObject& object) const {
    object.AskForLists();
    _entryOf.AskFor(object.Handle().get());
}

Pool::Entry* Pool::EntryOf(const platform::SceneObject& object) {
    const std::size_t entry = _entryOf.Find(object.Handle().get());
    return entry != InstanceIndex::none ? &_entries[entry] : nullptr;
}

void Pool::Despawn(platform::SceneObject& object) {
    // Switching it off reads its lists first: asked for before the look-up of its entry, they
    // come while the pool looks.
    object.AskForLists();
    Entry* entry = EntryOf(object);
    if (entry == nullptr) {
        Log::Warning("Pool '" + _poolName + "': '" + object.name + "' was not spawned by this pool");
        return;
    }
    // A second despawn of the same object stops here and does not list it twice.
    if (!object.ActiveSelf() || object.DestroyRequested()) return;
    Park(*entry, object);
}

bool Pool::TryDespawn(platform::SceneObject& object) {
    object.AskForLists();
    Entry* entry = EntryOf(object);
    // The same conditions as IsSpawned, tested around a single look-up because the entry is needed
    // for parking.
    if (entry == nullptr || !object.ActiveSelf() || object.DestroyRequested()) return false;
    Park(*entry, object);
    return true;
}

void Pool::Park(Entry& entry, platform::SceneObject& object) {
    object.SetActive(false);
    // An object moved under another parent while it was out comes back under the pool.
    if (object.Transform().Parent() != &Transform()) object.Transform().SetParent(&Transform(), true);
    entry.available.push_back({&object, object.Handle().get()});
}

int Pool::Preload(const TemplateRef& templateRef, int count) {
    Entry& entry = EntryFor(templateRef);
    // The loop below goes by the list's size, so destroyed instances must not count towards
    // `count`.
    std::erase_if(entry.available, [](const Waiting& w) {
        const platform::SceneObject* o = w.Get();
        return o == nullptr || o->DestroyRequested();
    });
    // A negative count would turn into a huge size in the cast; with zero or less nothing is
    // reserved or made.
    if (count > 0) {
        const std::size_t wanted = static_cast<std::size_t>(count);
        if (wanted > entry.available.size()) {
            entry.available.reserve(wanted);
            // With 10 wanted and 4 waiting, this makes room for 6 more instances.
            entry.instances.reserve(entry.instances.size() + (wanted - entry.available.size()));
        }
    }
    int made = 0;
    while (static_cast<int>(entry.available.size()) < count) {
        platform::SceneObject* o = MakeInstance(entry);
        // A failed template adds nothing to the list, so going on would loop forever.
        if (o == nullptr) break;
        entry.available.push_back({o, o->Handle().get()});
        ++made;
    }
    return made;
}

bool Pool::IsSpawned(const platform::SceneObject& object) const {
    // The index knows waiting instances too; being active is what tells a spawned one from them.
    return object.ActiveSelf() && !object.DestroyRequested() &&
           _entryOf.Find(object.Handle().get()) != InstanceIndex::none;
}

int Pool::InstanceCount(const TemplateRef& templateRef) const {
    const Entry* e = FindEntry(templateRef);
    if (e == nullptr) return 0;
    int n = 0;
    // Destroyed instances stay in the list until the next sweep, so each one is tested.
    for (const auto& r : e->instances) n += (r && !r->DestroyRequested()) ? 1 : 0;
    return n;
}

int Pool::AvailableCount(const TemplateRef& templateRef) const {
    const Entry* e = FindEntry(templateRef);
    if (e == nullptr) return 0;
    int n = 0;
    for (const Waiting& w : e->available) {
        const platform::SceneObject* o = w.Get();
        // The same test as SpawnFrom makes, so only instances a spawn would accept are counted.
        n += (o != nullptr && !o->DestroyRequested() && !o->ActiveSelf()) ? 1 : 0;
    }
    return n;
}

}  // namespace platform

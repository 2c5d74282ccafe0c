#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SweepTest.h"

namespace platform {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

constexpr float minSize = 1e-4f;
constexpr float maxRayDistance = 1e6f;

Collider* ColliderOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

Vector3 AbsScale(const Transform& t) {
    const Vector3 s = t.LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Asks for the cache lines of an object ahead of its use. The per-step loops walk thousands of
// small heap objects (bodies, colliders, transforms) that no longer fit in the cache: their
// cost is waiting for memory, one object after the other, unless the next ones are asked for
// while the current one is worked on.
template <class T>
void Prefetch(const T* p) {
    const char* c = reinterpret_cast<const char*>(p);
    for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(c + at);
}

// A collider's shape fields (a sphere's radius, a box's size) follow the base class: the
// line after the base is asked for too, or reading the shape waits for memory after all.
void PrefetchCollider(const Collider* c) {
    Prefetch(c);
    __builtin_prefetch(reinterpret_cast<const char*>(c) + sizeof(Collider));
}

// How far ahead the loops ask: the object list entry far ahead, the objects it points to
// nearer (their pointers must have arrived by then).
constexpr std::size_t prefetchFar = 16;
constexpr std::size_t prefetchNear = 8;

// A point through a transform matrix: glm's mat4 * vec4 with w = 1, in glm's own order of
// operations (so to the bit what Transform computes), written out so that the shots' loop, which
// runs it twice per shot, keeps it inline.
inline __attribute__((always_inline)) Vector3 MulPoint(const glm::mat4& m, const Vector3& p) {
    const glm::vec4 a0 = m[0] * p.x + m[1] * p.y;
    const glm::vec4 a1 = m[2] * p.z + m[3] * 1.0f;
    return Vector3(a0 + a1);
}

// Bullet's overlap test of two boxes as this build of Bullet makes it (each axis: the node's
// minimum <= the box's maximum and its maximum >= the box's minimum; false on NaN), with the
// six comparisons at once instead of a branch each: the tree walk's branches on them were
// unpredictable, and the walk meets some 14 nodes per shot per step.
inline bool Overlaps(const btDbvtVolume& node, __m128 lo, __m128 hi) {
    const __m128 mi = _mm_loadu_ps(&node.Mins().x());
    const __m128 mx = _mm_loadu_ps(&node.Maxs().x());
    return (_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(mi, hi), _mm_cmpge_ps(mx, lo))) & 7) == 7;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Set in the broadphase filter group of a collider that belonged to no body when it entered
// the world. Two such colliders never make a pair, and the pair filter can tell from the
// broadphase entries alone (a collider that joins a body is rebuilt, and so re-entered).
constexpr int withoutBody = 1 << 6;  // above Bullet's own groups

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

int PhysicsWorld::FilterGroup(const Collider& c) {
    return btBroadphaseProxy::DefaultFilter | (c._attached == nullptr ? withoutBody : 0);
}

// Decides which broadphase pairs the narrowphase looks at: the layer matrix allows them, at
// least one side has a rigid body, the two sides are not parts of the same body, and the
// pair can produce something (a trigger contact or a simulated body's contact response).
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Most candidates in a crowd are two walkers: rejected without touching either.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterGroup & withoutBody) != 0) return false;
        const Collider* a = ColliderOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Collider* b = ColliderOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (a == nullptr || b == nullptr) return false;
        if (a->_attached == nullptr && b->_attached == nullptr) return false;
        if (a->_attached == b->_attached) return false;
        const bool trigger = a->isTrigger || b->isTrigger;
        const bool simulated = a->_mode == Collider::Mode::Body || b->_mode == Collider::Mode::Body;
        if (!trigger && !simulated) return false;
        return Layers::Collide(a->SceneObject().layer, b->SceneObject().layer);
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    _world->setGravity(ToBt(_gravity));
    // Moved colliders update their own bounds; nothing else needs a per-step refresh.
    _world->setForceUpdateAllAabbs(false);
    // A moving collider's broadphase bounds are stretched ahead of it by half its size, so
    // that a walker is re-inserted (and its overlaps searched) every few steps, not on every
    // step: in a dense crowd that search is most of the cost of moving. Queries and pairs
    // still test the exact shapes.
    _broadphase->setVelocityPrediction(1.0f);
    _filter = std::make_unique<PairFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    _hookToken = engine.FrameHooks().physicsStep.Join([this] { Step(Time::fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    _engine.FrameHooks().physicsStep.Leave(_hookToken);
    // Normally empty: scenes are unloaded before services go. Detach whatever is left.
    while (!_colliders.empty()) Remove(*_colliders.back().collider);
    while (!_bodies.empty()) Remove(*_bodies.back().body);
}

int PhysicsWorld::BroadphaseObjectCount() const { return _world->getNumCollisionObjects(); }

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c._world == this) return;
    c._world = this;
    c._id = ++_nextId;
    c._index = static_cast<int>(_colliders.size());
    _colliders.push_back({&c, &c.Transform()});
    c._mode = Collider::Mode::None;
    c._attached = nullptr;
    c._touching.clear();
    c._touchingAny = false;
    MarkDirty(c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c._world != this) return;
    // Its entries in the step's lists are blanked, not erased: a wave of despawns would
    // otherwise search the lists once per despawn (and the others keep their order).
    if (c._dirty) _dirtyColliders[c._listedAt] = nullptr;
    EraseValue(_modeDirty, &c);
    c._dirty = false;
    c.Transform().RemoveListener(c);
    if (c._moved) _movedColliders[c._movedAt] = nullptr;
    c._moved = false;
    if (c._attached != nullptr) Attach(c, nullptr);
    RemoveObject(c);
    // Its shape stays: a pooled collider that comes back at the same size uses it again.
    c._mode = Collider::Mode::None;
    c._touching.clear();
    c._touchingAny = false;
    const int i = c._index;
    _colliders[i] = _colliders.back();
    _colliders[i].collider->_index = i;
    _colliders.pop_back();
    c._index = -1;
    c._world = nullptr;
    c._id = 0;  // pending contacts with it are dropped
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb._world == this) return;
    rb._world = this;
    rb._index = static_cast<int>(_bodies.size());
    _bodies.push_back({&rb, &rb.Transform(), nullptr, false});
    _shots.emplace_back();
    rb._mode = Rigidbody::Mode::None;
    MarkDirty(rb);
    // Colliders below it may now belong to it.
    _below.clear();
    rb.SceneObject().GetComponentsInChildren<Collider>(_below);
    for (Collider* c : _below)
        if (c->_world == this) MarkDirty(*c);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (rb._world != this) return;
    _detaching.assign(rb._colliders.begin(), rb._colliders.end());
    for (Collider* c : _detaching) {
        Attach(*c, nullptr);
        MarkDirty(*c);
    }
    // After the detaching, which marks the body dirty again: a removed body must not stay
    // listed (it may be destroyed before the next refresh).
    if (rb._dirty) _dirtyBodies[rb._listedAt] = nullptr;
    rb._dirty = false;
    rb.Transform().RemoveListener(rb);
    if (rb._moved) _movedBodies[rb._movedAt] = nullptr;
    rb._moved = false;
    RemoveBody(rb);
    rb._mode = Rigidbody::Mode::None;
    const int i = rb._index;
    ReleaseShot(static_cast<std::size_t>(i));
    _bodies[i] = _bodies.back();
    _shots[i] = _shots.back();
    _bodies[i].body->_index = i;
    _bodies.pop_back();
    _shots.pop_back();
    rb._index = -1;
    rb._world = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c._dirty) return;
    c._dirty = true;
    c._listedAt = _dirtyColliders.size();
    _dirtyColliders.push_back(&c);
}

void PhysicsWorld::NoteMoved(Collider& c) {
    if (c._moved) return;
    c._moved = true;
    c._movedAt = _movedColliders.size();
    _movedColliders.push_back(&c);
}

void PhysicsWorld::NoteMoved(Rigidbody& rb) {
    if (rb._moved) return;
    rb._moved = true;
    rb._movedAt = _movedBodies.size();
    _movedBodies.push_back(&rb);
}

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    if (rb._dirty) return;
    rb._dirty = true;
    rb._listedAt = _dirtyBodies.size();
    _dirtyBodies.push_back(&rb);
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* rb) {
    if (c._attached == rb) return;
    if (c._attached != nullptr) {
        EraseValue(c._attached->_colliders, &c);
        if (c._attached->_index >= 0 && _bodies[c._attached->_index].shot == &c)
            SetShot(static_cast<std::size_t>(c._attached->_index),
                    nullptr);                    // found again by the next refresh
        if (c._attached->_bodyCollider == &c) {  // the body is built on this collider's shape
            RemoveBody(*c._attached);
            c._attached->_bodyCollider = nullptr;
        }
        MarkDirty(*c._attached);
    }
    c._attached = rb;
    if (rb != nullptr) {
        rb->_colliders.push_back(&c);
        MarkDirty(*rb);
    }
}

// ---- modes --------------------------------------------------------------------------------

void PhysicsWorld::CheckFlags() {
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        if (i + prefetchFar < _bodies.size()) __builtin_prefetch(&_bodies[i + prefetchFar].body->isKinematic);
        Rigidbody* rb = _bodies[i].body;
        if (rb->isKinematic != rb->_kinematicSeen) MarkDirty(*rb);
    }
    // Parents are compared only when some transform was re-parented since the last look:
    // otherwise every collider still hangs where the last refresh saw it.
    const bool reparented = Transform::HierarchyVersion() != _hierarchySeen;
    _hierarchySeen = Transform::HierarchyVersion();
    const std::size_t n = _colliders.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Far ahead only the line of the flags; nearer, once those have arrived, the other lines
        // of a collider whose shape is polled below (most colliders are shots, whose shape is not).
        if (i + prefetchFar < n) {
            __builtin_prefetch(&_colliders[i + prefetchFar].collider->isTrigger);
            if (reparented) __builtin_prefetch(_colliders[i + prefetchFar].transform);
        }
        if (i + prefetchNear < n) {
            // Its first line, for the shape's virtual call, and its built size (the flags and the
            // shape's own size are in the line asked for above).
            const Collider* ahead = _colliders[i + prefetchNear].collider;
            if (ahead->_mode != Collider::Mode::Swept) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(&ahead->_builtParams);
            }
        }
        Collider* c = _colliders[i].collider;
        if (c->isTrigger != c->_triggerSeen ||
            (reparented && _colliders[i].transform->Parent() != c->_parentSeen))
            MarkDirty(*c);
        // (one already listed as moved is looked at by that sync anyway: a walker's shape is
        // not polled twice a step)
        else if ((c->_mode == Collider::Mode::Static || c->_mode == Collider::Mode::Kinematic) &&
                 !c->_moved && c->ShapeParams() != c->_builtParams)
            NoteMoved(*c);  // resized in place: the next sync builds the new shape
        else if (c->_mode == Collider::Mode::Body && c->ShapeParams() != c->_builtParams &&
                 c->_attached != nullptr)
            MarkDirty(*c->_attached);
    }
}

void PhysicsWorld::Refresh() {
    if (_dirtyColliders.empty() && _dirtyBodies.empty()) return;
    // 1. which body each changed collider belongs to
    for (std::size_t i = 0; i < _dirtyColliders.size(); ++i) {
        if (_dirtyColliders[i] == nullptr) continue;  // left the world meanwhile
        Collider& c = *_dirtyColliders[i];
        c._dirty = false;
        Rigidbody* rb = nullptr;
        for (Transform* t = &c.Transform(); t != nullptr && rb == nullptr; t = t->Parent())
            if (Rigidbody* r = t->SceneObject().GetComponent<Rigidbody>(); r != nullptr && r->_world == this)
                rb = r;
        Attach(c, rb);
        if (rb != nullptr && c._triggerSeen != c.isTrigger) MarkDirty(*rb);
        c._parentSeen = c.Transform().Parent();
        c._triggerSeen = c.isTrigger;
        _modeDirty.push_back(&c);
    }
    _dirtyColliders.clear();
    // 2. what each changed body is
    for (Rigidbody* rb : _dirtyBodies) {
        if (rb == nullptr) continue;
        rb->_dirty = false;
        rb->_kinematicSeen = rb->isKinematic;
        Rigidbody::Mode mode = Rigidbody::Mode::Kinematic;
        Collider* shape = nullptr;
        if (!rb->isKinematic) {
            for (Collider* c : rb->_colliders)
                if (!c->isTrigger && (shape == nullptr || (&c->SceneObject() == &rb->SceneObject() &&
                                                           &shape->SceneObject() != &rb->SceneObject())))
                    shape = c;
            mode = shape != nullptr ? Rigidbody::Mode::Dynamic : Rigidbody::Mode::Moved;
        }
        rb->_mode = mode;
        if (rb->_bodyCollider != shape || mode != Rigidbody::Mode::Dynamic || rb->_body == nullptr) {
            RemoveBody(*rb);
            rb->_bodyCollider = shape;
        }
        for (Collider* c : rb->_colliders) _modeDirty.push_back(c);
        _bodiesToBuild.push_back(rb);
    }
    _dirtyBodies.clear();
    // 3. rebuild colliders (and the bodies they shape); only the bodies looked at above or
    // shaped by a rebuilt collider can have lost their Bullet body, so only those are checked
    // (not every body of the world, on every step that respawned something)
    for (Collider* c : _modeDirty)
        if (c->_world == this) {
            RebuildCollider(*c);
            if (c->_attached != nullptr) _bodiesToBuild.push_back(c->_attached);
        }
    _modeDirty.clear();
    for (Rigidbody* rb : _bodiesToBuild)
        if (rb->_mode == Rigidbody::Mode::Dynamic && rb->_body == nullptr && rb->_bodyCollider != nullptr)
            RebuildBody(*rb);
    // (a body is listed once per changed collider of it, and once more if it changed itself)
    ++_refreshes;
    for (Rigidbody* rb : _bodiesToBuild)
        if (rb->_world == this && rb->_slotRefresh != _refreshes) {
            rb->_slotRefresh = _refreshes;
            UpdateSlot(*rb);
        }
    _bodiesToBuild.clear();
}

void PhysicsWorld::RemoveObject(Collider& c) {
    if (c._object != nullptr) {
        LeaveBroadphase(*c._object);
        c._object.reset();
    }
}

// Bullet searches its trees for new pairs whenever an object enters or its bounds outgrow their
// stretched box (in a crowd, a few hundred walkers a step). The filter turns down every pair of
// two colliders without a body, so while no broadphase object has one, such a search from a
// collider without a body finds nothing that is kept: Bullet is told to defer it, and since the
// step's own collide runs with deferral off, it never happens. The trees are updated as before,
// and the pair cache is empty in that state (every kept pair has a side with a body), so its
// contents and order and the clean-up that follows are what the searches would have left.
void PhysicsWorld::EnterBroadphase(btCollisionObject& o, int group) {
    if ((group & withoutBody) == 0) ++_withBody;
    // A collider without a body looks for new pairs only when something could pair with it.
    _broadphase->m_deferedcollide = (group & withoutBody) != 0 && _withBody == 0;
    if (auto* rb = btRigidBody::upcast(&o))
        _world->addRigidBody(rb, group, btBroadphaseProxy::AllFilter);
    else
        _world->addCollisionObject(&o, group, btBroadphaseProxy::AllFilter);
    _broadphase->m_deferedcollide = false;
}

void PhysicsWorld::LeaveBroadphase(btCollisionObject& o) {
    if (const btBroadphaseProxy* p = o.getBroadphaseHandle();
        p != nullptr && (p->m_collisionFilterGroup & withoutBody) == 0)
        --_withBody;
    if (auto* rb = btRigidBody::upcast(&o))
        _world->removeRigidBody(rb);
    else
        _world->removeCollisionObject(&o);
}

void PhysicsWorld::UpdateBounds(btCollisionObject& o) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    _broadphase->m_deferedcollide = _withBody == 0 && (p->m_collisionFilterGroup & withoutBody) != 0;
    _world->updateSingleAabb(&o);
    _broadphase->m_deferedcollide = false;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb._body != nullptr) {
        LeaveBroadphase(*rb._body);
        rb._body.reset();
        rb.Transform().RemoveListener(rb);
    }
    rb._compound.reset();
    if (rb._world == this && rb._index >= 0) _bodies[rb._index].simulated = false;
}

void PhysicsWorld::UpdateSlot(Rigidbody& rb) {
    BodySlot& slot = _bodies[rb._index];
    slot.simulated = rb._body != nullptr;
    // The shot's sphere is read without a virtual call: only a SphereCollider takes this path.
    auto* only = rb._colliders.size() == 1 ? dynamic_cast<SphereCollider*>(rb._colliders[0]) : nullptr;
    SetShot(static_cast<std::size_t>(rb._index), rb._mode == Rigidbody::Mode::Moved && only != nullptr &&
                                                         only->_mode == Collider::Mode::Swept &&
                                                         &only->SceneObject() == &rb.SceneObject()
                                                     ? only
                                                     : nullptr);
}

void PhysicsWorld::SetShot(std::size_t body, SphereCollider* shot) {
    if (shot != _bodies[body].shot) ReleaseShot(body);
    _bodies[body].shot = shot;
}

void PhysicsWorld::ReleaseShot(std::size_t body) {
    ShotState& st = _shots[body];
    if (!st.held) return;
    st.held = false;
    st.parent = nullptr;
    _bodies[body].transform->Release(st.local);
}

void PhysicsWorld::PullShot(Rigidbody& rb, Transform& t, bool recomputing) {
    ShotState& st = _shots[rb._index];
    t.StoreHeld(st.local);
    if (recomputing) st.exposed = true;
}

void PhysicsWorld::ShotSet(Rigidbody& rb, const Vector3& localPosition) {
    ShotState& st = _shots[rb._index];
    st.local = localPosition;
    st.reload = true;
}

bool PhysicsWorld::BuildShape(Collider& c) {
    const Vector3 params = c.ShapeParams();
    const Vector3 scale = AbsScale(c.Transform());
    if (c._shape != nullptr && params == c._builtParams && scale == c._builtScale) return false;
    c._builtParams = params;
    c._builtScale = scale;
    switch (c.Shape()) {
        case ColliderShape::Sphere: {
            const float r = std::max(params.x * std::max({scale.x, scale.y, scale.z}), minSize);
            c._shape = std::make_unique<btSphereShape>(r);
            c._geomSize = {r, 0, 0};
            break;
        }
        case ColliderShape::Box: {
            const Vector3 h = glm::max(params * scale * 0.5f, Vector3(minSize));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            box->setMargin(std::min(0.04f, 0.1f * std::min({h.x, h.y, h.z})));
            c._shape = std::move(box);
            c._geomSize = h;
            break;
        }
        case ColliderShape::Capsule: {
            const float r = std::max(params.x * std::max(scale.x, scale.z), minSize);
            const float inner = std::max(params.y * scale.y - 2.0f * r, 0.0f);
            if (inner > 0.0f)
                c._shape = std::make_unique<btCapsuleShape>(r, inner);
            else
                c._shape = std::make_unique<btSphereShape>(r);
            c._geomSize = {r, 0.5f * inner, 0};
            break;
        }
    }
    return true;
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    RemoveObject(c);
    c._touching.clear();
    c._touchingAny = false;
    Rigidbody* rb = c._attached;
    Collider::Mode mode = Collider::Mode::Static;
    if (rb != nullptr) {
        if (rb->_mode == Rigidbody::Mode::Dynamic && rb->_bodyCollider == &c)
            mode = Collider::Mode::Body;
        else if (rb->_mode == Rigidbody::Mode::Moved && c.isTrigger && c.Shape() == ColliderShape::Sphere)
            mode = Collider::Mode::Swept;
        else
            mode = Collider::Mode::Kinematic;
    }
    if (mode == Collider::Mode::Body && c._mode == Collider::Mode::Body && rb->_body != nullptr &&
        c.ShapeParams() != c._builtParams)
        RemoveBody(*rb);  // a resized body shape: build the body again
    c._mode = mode;
    // Only colliders that are broadphase objects of their own follow their transform: the
    // others (swept spheres, body shapes) leave a moving shot's transform without listeners.
    if (mode == Collider::Mode::Static || mode == Collider::Mode::Kinematic)
        c.Transform().AddListener(c);
    else
        c.Transform().RemoveListener(c);
    BuildShape(c);
    c._syncedVersion = 0;
    if (mode == Collider::Mode::Static || mode == Collider::Mode::Kinematic) {
        c._object = std::make_unique<btCollisionObject>();
        c._object->setCollisionShape(c._shape.get());
        c._object->setUserPointer(&c);
        int flags = mode == Collider::Mode::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                   : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c._object->setCollisionFlags(flags);
        // Static shapes are refreshed only when moved; kinematic ones stay awake for their pairs.
        c._object->forceActivationState(mode == Collider::Mode::Static ? ISLAND_SLEEPING
                                                                       : DISABLE_DEACTIVATION);
        SyncCollider(c);
        EnterBroadphase(*c._object, FilterGroup(c));
    } else if (mode == Collider::Mode::Body) {
        if (rb->_body == nullptr) RebuildBody(*rb);
    }
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    RemoveBody(rb);
    Collider& c = *rb._bodyCollider;
    if (c._shape == nullptr) BuildShape(c);
    const Transform& bt = rb.Transform();
    const Transform& ct = c.Transform();
    const Quaternion inv = glm::conjugate(bt.Rotation());
    const Vector3 localCenter = inv * (ct.TransformPoint(c.center) - bt.Position());
    const Quaternion localRot = inv * ct.Rotation();
    rb._compound = std::make_unique<btCompoundShape>(false, 1);
    rb._compound->addChildShape(btTransform(ToBt(localRot), ToBt(localCenter)), c._shape.get());
    const float mass = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    rb._compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb._compound.get(), inertia);
    info.m_startWorldTransform = btTransform(ToBt(bt.Rotation()), ToBt(bt.Position()));
    rb._body = std::make_unique<btRigidBody>(info);
    rb._body->setUserPointer(&c);
    rb._body->setFlags(rb._body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (c.isTrigger)
        rb._body->setCollisionFlags(rb._body->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Continuous collision so that fast solid bodies do not tunnel through solid ones.
    const float small = c.Shape() == ColliderShape::Box
                            ? std::min({c._geomSize.x, c._geomSize.y, c._geomSize.z})
                            : c._geomSize.x;
    rb._body->setCcdMotionThreshold(small);
    rb._body->setCcdSweptSphereRadius(0.5f * small);
    rb._body->setLinearVelocity(ToBt(rb._velocity));
    rb._syncedVersion = bt.Version();
    rb.Transform().AddListener(rb);  // a simulated body is teleported when code moves it
    EnterBroadphase(*rb._body, btBroadphaseProxy::DefaultFilter);
    if (rb._world == this && rb._index >= 0) _bodies[rb._index].simulated = true;
}

// ---- per step -----------------------------------------------------------------------------

void PhysicsWorld::SyncCollider(Collider& c) {
    const Transform& t = c.Transform();
    const std::uint64_t version = t.Version();
    const bool paramsChanged = c.ShapeParams() != c._builtParams;
    if (version == c._syncedVersion && !paramsChanged) return;
    c._syncedVersion = version;
    c._geomCenter = c.center == Vector3(0) ? t.Position() : t.TransformPoint(c.center);
    c._geomRotation = t.Rotation();
    if (c._object == nullptr) {
        if (c._mode != Collider::Mode::Swept) BuildShape(c);
        return;
    }
    const bool inWorld = c._object->getBroadphaseHandle() != nullptr;
    if (BuildShape(c) && inWorld) {
        // A new shape: the pair cache still holds algorithms for the old one.
        LeaveBroadphase(*c._object);
        c._object->setCollisionShape(c._shape.get());
        c._object->setWorldTransform(btTransform(ToBt(c._geomRotation), ToBt(c._geomCenter)));
        EnterBroadphase(*c._object, FilterGroup(c));
        return;
    }
    c._object->setWorldTransform(btTransform(ToBt(c._geomRotation), ToBt(c._geomCenter)));
    if (inWorld) UpdateBounds(*c._object);
}

void PhysicsWorld::SyncMoved() {
    // A moved collider may hang under another parent now, and so belong to another body (not
    // when nothing was re-parented since the last step's check).
    if (Transform::HierarchyVersion() != _hierarchySeen)
        for (Collider* c : _movedColliders)
            if (c != nullptr && c->Transform().Parent() != c->_parentSeen) MarkDirty(*c);
    Refresh();
    // Every listed transform is read here (Version()), so that its next change is reported.
    const std::size_t n = _movedColliders.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + prefetchFar < n && _movedColliders[i + prefetchFar] != nullptr)
            PrefetchCollider(_movedColliders[i + prefetchFar]);
        if (i + prefetchNear < n && _movedColliders[i + prefetchNear] != nullptr) {
            const Collider* ahead = _movedColliders[i + prefetchNear];
            Prefetch(_colliders[ahead->_index].transform);
            // Its Bullet object (pose and broadphase handle), and nearer, the handle's tree leaf:
            // moving a walker's bounds waits for each of them in turn otherwise.
            if (const btCollisionObject* o = ahead->_object.get()) Prefetch(o);
        }
        if (i + prefetchNear / 2 < n && _movedColliders[i + prefetchNear / 2] != nullptr)
            if (const btCollisionObject* o = _movedColliders[i + prefetchNear / 2]->_object.get();
                o != nullptr && o->getBroadphaseHandle() != nullptr) {
                const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
                Prefetch(proxy);
                if (proxy->leaf != nullptr) Prefetch(proxy->leaf);
            }
        Collider* c = _movedColliders[i];
        if (c == nullptr) continue;
        c->_moved = false;
        if (c->_mode == Collider::Mode::Static || c->_mode == Collider::Mode::Kinematic)
            SyncCollider(*c);
        else
            c->Transform().Version();
    }
    _movedColliders.clear();
    for (Rigidbody* rb : _movedBodies) {
        if (rb == nullptr) continue;
        rb->_moved = false;
        const Transform& t = rb->Transform();
        const std::uint64_t version = t.Version();
        if (rb->_body == nullptr || version == rb->_syncedVersion) continue;
        // Moved by code: teleport the body.
        rb->_syncedVersion = version;
        rb->_body->setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(t.Position())));
        rb->_body->setInterpolationWorldTransform(rb->_body->getWorldTransform());
        UpdateBounds(*rb->_body);
    }
    _movedBodies.clear();
}

const PhysicsWorld::ShotParentCache& PhysicsWorld::ShotParent(const Transform& parent,
                                                              std::uint64_t version) {
    // Most shots hang under one pool: its matrices are copied once per version, not asked for
    // twice per shot. (Keyed by the version too: a parent moved within the loop is a new entry.)
    if (&parent != _shotParent.parent || version != _shotParent.version) {
        _shotParent.parent = &parent;
        _shotParent.version = version;
        _shotParent.toWorld = parent.LocalToWorldMatrix();
        _shotParent.toLocal = parent.WorldToLocalMatrix();
    }
    return _shotParent;
}

void PhysicsWorld::MoveShot(std::size_t body, float dt) {
    // The common case of the loop below, for a body whose one collider is a swept sphere on
    // its own object: the same arithmetic in the same order, reached without the lists.
    const BodySlot& slot = _bodies[body];
    ShotState& st = _shots[body];
    Rigidbody& rb = *slot.body;
    SphereCollider& c = *slot.shot;
    Transform& t = *slot.transform;
    Vector3 v = rb._velocity;
    if (rb.useGravity) v += _gravity * dt;
    if (rb._force != Vector3(0)) v += rb._force * (dt / std::max(rb.mass, 1e-4f));
    rb._force = Vector3(0);
    rb._velocity = v;
    const Vector3 delta = v * dt;
    if (c.center != Vector3(0)) {
        // An offset sphere follows the transform's own matrix: not held.
        ReleaseShot(body);
        const Vector3 from = t.TransformPoint(c.center);
        const Vector3 s = AbsScale(t);
        const float r = std::max(c.radius * std::max({s.x, s.y, s.z}), minSize);
        _sweeps.push_back({&c, from, from + delta, r, c._touchingAny});
        if (delta != Vector3(0)) t.SetPosition(t.Position() + delta);
        return;
    }
    // The held position is the transform's local one; the world position is what a recompute
    // of the transform gives (its parent's matrix times the local position), and the move
    // stores what SetPosition would (the parent's inverse times the new world position): the
    // same values to the bit as moving the transform itself.
    // (The parent pointer is followed only while held: a released slot's parent may be gone.)
    Transform* parent = st.parent;
    const bool current = st.held && !st.reload;
    const std::uint64_t parentVersion = current && parent != nullptr ? parent->Version() : 0;
    Vector3 from;
    const bool reread = !current || parentVersion != st.parentVersion;
    if (reread) {
        // Not held yet, set by code since, or the parent moved (its scale may have changed).
        from = t.Position();
        const Vector3 s = AbsScale(t);
        st.scale = std::max({s.x, s.y, s.z});
        parent = t.Parent();
        st.parent = parent;
        st.parentVersion = parent != nullptr ? parent->Version() : 0;
        st.local = t.LocalPosition();
        st.reload = false;
        st.exposed = true;  // just read
        if (!st.held) {
            t.Hold(rb);
            st.held = true;
        }
    }
    const ShotParentCache* pose = parent != nullptr ? &ShotParent(*parent, st.parentVersion) : nullptr;
    if (!reread) from = pose != nullptr ? MulPoint(pose->toWorld, st.local) : st.local;
    const float r = std::max(c.radius * st.scale, minSize);
    _sweeps.push_back({&c, from, from + delta, r, c._touchingAny});
    if (delta == Vector3(0)) return;
    const Vector3 to = from + delta;
    st.local = pose != nullptr ? MulPoint(pose->toLocal, to) : to;
    // A transform nobody read since the last move is stale already: only a fresh one is told.
    if (st.exposed) {
        st.exposed = false;
        t.HeldPositionChanged();
    }
}

void PhysicsWorld::MoveBodies(float dt) {
    _sweeps.clear();
    _shotParent.parent = nullptr;
    const std::size_t n = _bodies.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + prefetchFar < n) {
            // A slot holds every pointer a shot's step follows: all of them are asked for at
            // once, and of each object only the line the step reads (the flags and motion of
            // the body, the sphere's flags, centre and radius); the transform's pose lines only
            // when the step reads them (a held shot's position is in its slot).
            const BodySlot& far = _bodies[i + prefetchFar];
            if (far.shot != nullptr) {
                __builtin_prefetch(&far.body->isKinematic);
                __builtin_prefetch(&far.shot->isTrigger);
                if (const ShotState& st = _shots[i + prefetchFar]; !st.held || st.reload)
                    for (std::size_t at = 0; at < 192; at += 64)
                        __builtin_prefetch(reinterpret_cast<const char*>(far.transform) + at);
            } else {
                Prefetch(far.body);
            }
        }
        if (i + prefetchNear < n) {
            const BodySlot& near = _bodies[i + prefetchNear];
            const Rigidbody& ahead = *near.body;
            if (near.shot == nullptr && ahead._mode == Rigidbody::Mode::Moved) {
                Prefetch(near.transform);
                for (const Collider* c : ahead._colliders) PrefetchCollider(c);
            }
        }
        BodySlot& slot = _bodies[i];
        if (slot.shot != nullptr) {
            MoveShot(i, dt);
            continue;
        }
        Rigidbody* rb = slot.body;
        if (rb->_mode == Rigidbody::Mode::Dynamic && rb->_body != nullptr) {
            btRigidBody& body = *rb->_body;
            body.setGravity(rb->useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
            body.setLinearVelocity(ToBt(rb->_velocity));
            if (rb->_force != Vector3(0)) body.applyCentralForce(ToBt(rb->_force));
            rb->_force = Vector3(0);
            body.activate();
            continue;
        }
        if (rb->_mode != Rigidbody::Mode::Moved) {
            rb->_force = Vector3(0);
            continue;
        }
        Vector3 v = rb->_velocity;
        if (rb->useGravity) v += _gravity * dt;
        if (rb->_force != Vector3(0)) v += rb->_force * (dt / std::max(rb->mass, 1e-4f));
        rb->_force = Vector3(0);
        rb->_velocity = v;
        const Vector3 delta = v * dt;
        for (Collider* c : rb->_colliders) {
            if (c->_mode != Collider::Mode::Swept) continue;
            const Transform& t = c->Transform();
            const Vector3 from = c->center == Vector3(0) ? t.Position() : t.TransformPoint(c->center);
            const Vector3 s = AbsScale(t);
            const float r = std::max(c->ShapeParams().x * std::max({s.x, s.y, s.z}), minSize);
            _sweeps.push_back({c, from, from + delta, r, c->_touchingAny});
        }
        if (delta != Vector3(0)) {
            Transform& t = *slot.transform;
            t.SetPosition(t.Position() + delta);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    CheckFlags();
    Refresh();
    MoveBodies(dt);
    SyncMoved();
    _world->setGravity(ToBt(_gravity));
    _world->stepSimulation(dt, 0, dt);
    // Simulated bodies write their pose and velocity back.
    for (const BodySlot& slot : _bodies) {
        if (!slot.simulated) continue;
        Rigidbody* rb = slot.body;
        const btTransform& w = rb->_body->getWorldTransform();
        Transform& t = rb->Transform();
        t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        rb->_syncedVersion = t.Version();
        rb->_velocity = FromBt(rb->_body->getLinearVelocity());
        Collider& c = *rb->_bodyCollider;
        c._geomCenter =
            c.center == Vector3(0) ? c.Transform().Position() : c.Transform().TransformPoint(c.center);
        c._geomRotation = c.Transform().Rotation();
    }
    _contacts.clear();
    CollectPairs();
    RunSweeps();
    Deliver();
}

void PhysicsWorld::CollectPairs() {
    _pairsNext.clear();
    const int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        if (a == nullptr || b == nullptr || !(a->isTrigger || b->isTrigger)) continue;
        bool touching = false;
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= 0.0f;
        if (!touching || !Layers::Collide(a->SceneObject().layer, b->SceneObject().layer)) continue;
        const std::uint64_t key = PairKey(a->_id, b->_id);
        _pairsNext.push_back(key);
        if (!std::binary_search(_pairs.begin(), _pairs.end(), key))
            _contacts.push_back({a, b, a->_id, b->_id});
    }
    std::sort(_pairsNext.begin(), _pairsNext.end());
    _pairs.swap(_pairsNext);
}

// Bullet's own box query of the broadphase (both trees, the moving set first, each depth first
// with the second child first, the trees' overlap test, see Overlaps), walked here: the same candidates in
// the same order, without two virtual calls per tree and one per leaf met, 15,000 times a step.
void PhysicsWorld::GatherCandidates(const Vector3& lo, const Vector3& hi) {
    const __m128 boxLo = _mm_setr_ps(lo.x, lo.y, lo.z, 0.0f);
    const __m128 boxHi = _mm_setr_ps(hi.x, hi.y, hi.z, 0.0f);
    // The walk's stack is a plain array in _nodes (grown when a deep tree needs it): the loop
    // runs for every node met, and a vector's checks on every push were a good part of it.
    if (_nodes.size() < 64) _nodes.resize(64);
    const btDbvtNode** stack = _nodes.data();
    std::size_t capacity = _nodes.size();
    // A child is tested before it is pushed, not after it is taken: the same nodes in the same
    // order, without a push and a pop for each of the many that miss.
    for (const btDbvt& set : _broadphase->m_sets) {
        if (set.m_root == nullptr || !Overlaps(set.m_root->volume, boxLo, boxHi)) continue;
        std::size_t top = 0;
        stack[top++] = set.m_root;
        do {
            const btDbvtNode* node = stack[--top];
            if (node->isinternal()) {
                if (top + 2 > capacity) {
                    _nodes.resize(2 * capacity);
                    stack = _nodes.data();
                    capacity = _nodes.size();
                }
                if (Overlaps(node->childs[0]->volume, boxLo, boxHi)) stack[top++] = node->childs[0];
                if (Overlaps(node->childs[1]->volume, boxLo, boxHi)) stack[top++] = node->childs[1];
            } else if (Collider* c = ColliderOf(static_cast<const btCollisionObject*>(
                           static_cast<const btBroadphaseProxy*>(node->data)->m_clientObject))) {
                _candidates.push_back({c, 0.0f});
            }
        } while (top > 0);
    }
}

void PhysicsWorld::RunSweeps() {
    // First every sweep's broadphase candidates, into one list. Most shots meet nothing: those
    // leave their collider (and its object) untouched.
    _candidates.clear();
    _busySweeps.clear();
    for (std::size_t i = 0; i < _sweeps.size(); ++i) {
        const Sweep& s = _sweeps[i];
        const std::size_t first = _candidates.size();
        const Vector3 lo = glm::min(s.from, s.to) - Vector3(s.radius);
        const Vector3 hi = glm::max(s.from, s.to) + Vector3(s.radius);
        GatherCandidates(lo, hi);
        if (_candidates.size() != first || s.touching) _busySweeps.push_back({i, first, _candidates.size()});
    }
    // Then the sweeps that met something, in their order. Each reads its own collider and
    // object and those of its candidates, scattered on the heap: the ones a few sweeps ahead
    // are asked for while this one is tested (the objects nearer, once the colliders that
    // point to them have arrived).
    const std::size_t n = _busySweeps.size();
    // Of a candidate only the lines the exact test reads are asked for (its shape's type, its
    // body, its geometry), not the whole collider: the core can wait for only so many lines
    // at once.
    const auto ahead = [&](std::size_t k, auto&& askSelf, auto&& askOther) {
        if (k >= n) return;
        const BusySweep& b = _busySweeps[k];
        askSelf(_sweeps[b.sweep].collider);
        for (std::size_t c = b.first; c < b.last; ++c) askOther(_candidates[c].collider);
    };
    for (std::size_t k = 0; k < n; ++k) {
        ahead(
            k + prefetchFar,
            [](const Collider* c) {
                // its object, id and body, contact lists, and flags
                __builtin_prefetch(c);
                __builtin_prefetch(&c->_id);
                __builtin_prefetch(&c->_touching);
                __builtin_prefetch(&c->_touchingNext);
                __builtin_prefetch(&c->_touchingAny);
            },
            [](const Collider* c) {
                __builtin_prefetch(c);
                __builtin_prefetch(&c->_attached);
                __builtin_prefetch(&c->_geomSize);
            });
        const auto object = [](const Collider* c) { __builtin_prefetch(&c->SceneObject().layer); };
        ahead(k + prefetchNear, object, object);
        const BusySweep& b = _busySweeps[k];
        const Sweep& s = _sweeps[b.sweep];
        Collider& self = *s.collider;
        // The objects' layers are read only for the shapes that touch: most candidates of a
        // shot in a crowd are near misses, and each layer is another object to wait for.
        int layer = -1;
        std::size_t hits = b.first;
        for (std::size_t c = b.first; c < b.last; ++c) {
            Candidate& cand = _candidates[c];
            Collider& o = *cand.collider;
            if (o._attached == self._attached) continue;
            bool touch = false;
            switch (o.Shape()) {
                case ColliderShape::Sphere:
                    touch = SweepTest::Sphere(s.from, s.to, s.radius, o._geomCenter, o._geomSize.x, cand.t);
                    break;
                case ColliderShape::Box:
                    touch = SweepTest::Box(s.from, s.to, s.radius, o._geomCenter, o._geomRotation,
                                           o._geomSize, cand.t);
                    break;
                case ColliderShape::Capsule: {
                    const Vector3 axis = o._geomRotation * Vector3(0, o._geomSize.y, 0);
                    touch = SweepTest::Capsule(s.from, s.to, s.radius, o._geomCenter - axis,
                                               o._geomCenter + axis, o._geomSize.x, cand.t);
                    break;
                }
            }
            if (!touch) continue;
            if (layer < 0) layer = self.SceneObject().layer;
            if (Layers::Collide(layer, o.SceneObject().layer)) _candidates[hits++] = cand;
        }
        // Contacts in the order the sphere meets them along its path.
        const auto met = _candidates.begin() + static_cast<std::ptrdiff_t>(b.first);
        std::sort(met, _candidates.begin() + static_cast<std::ptrdiff_t>(hits),
                  [](const Candidate& x, const Candidate& y) { return x.t < y.t; });
        self._touchingNext.clear();
        for (std::size_t i = b.first; i < hits; ++i) {
            Collider& o = *_candidates[i].collider;
            self._touchingNext.push_back(o._id);
            if (std::find(self._touching.begin(), self._touching.end(), o._id) == self._touching.end())
                _contacts.push_back({&self, &o, self._id, o._id});
        }
        self._touching.swap(self._touchingNext);
        self._touchingAny = !self._touching.empty();
    }
}

void PhysicsWorld::Deliver() {
    // Each contact calls into components of two objects met nowhere else in the step (a shot's
    // and a grower's): the objects of the contacts ahead are asked for, then their component
    // lists, then the components that take contacts, each once the one before has come.
    const std::size_t n = _contacts.size();
    const auto ask = [&](std::size_t k, auto&& what) {
        if (k >= n) return;
        what(_contacts[k].a->SceneObject());
        what(_contacts[k].b->SceneObject());
    };
    for (std::size_t i = 0; i < n; ++i) {
        ask(i + prefetchFar, [](const SceneObject& o) {
            __builtin_prefetch(&o);  // its flags, contact takers and lists (SceneObject's layout)
            __builtin_prefetch(reinterpret_cast<const char*>(&o) + 64);
        });
        ask(i + prefetchNear, [](const SceneObject& o) { o.AskForLists(); });
        ask(i + prefetchNear / 2, [](const SceneObject& o) { o.AskForContactTakers(); });
        const Contact& ct = _contacts[i];
        // A handler may have taken either collider out of the world.
        const auto present = [&] { return ct.a->_id == ct.idA && ct.b->_id == ct.idB; };
        if (!present()) continue;
        SceneObject& oa = ct.a->SceneObject();
        SceneObject& ob = ct.b->SceneObject();
        oa.SendTriggerContact(*ct.b);
        if (Rigidbody* rb = ct.a->_attached; rb != nullptr && &rb->SceneObject() != &oa && present())
            rb->SceneObject().SendTriggerContact(*ct.b);
        if (!present()) continue;
        ob.SendTriggerContact(*ct.a);
        if (Rigidbody* rb = ct.b->_attached; rb != nullptr && &rb->SceneObject() != &ob && present())
            rb->SceneObject().SendTriggerContact(*ct.a);
    }
    _contacts.clear();
}

// ---- queries ------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return false;
    SyncMoved();
    const float distance = std::min(maxDistance, maxRayDistance);
    const Vector3 to = origin + direction * (distance / len);
    // Shapes resized in place since the last step are rebuilt when the ray passes their bounds
    // (the step picks up the others), instead of polling every collider on every ray: the
    // ray's own broadphase walk notes them, and the ray is cast again after the rebuild.
    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        PhysicsWorld* world = nullptr;
        mutable bool resized = false;
        std::uint32_t mask = 0;
        bool hitTriggers = true;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (c == nullptr) return false;
            if ((c->_mode == Collider::Mode::Static || c->_mode == Collider::Mode::Kinematic) &&
                c->ShapeParams() != c->_builtParams) {
                world->NoteMoved(*c);
                resized = true;
            }
            if (c->isTrigger && !hitTriggers) return false;
            const int layer = c->SceneObject().layer;
            return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
        }
    };
    const auto cast = [&](Closest& cb) {
        cb.world = this;
        cb.mask = layerMask;
        cb.hitTriggers = triggers == TriggerQuery::Collide;
        _world->rayTest(ToBt(origin), ToBt(to), cb);
    };
    Closest cb(ToBt(origin), ToBt(to));
    cast(cb);
    if (cb.resized) {
        SyncMoved();
        cb = Closest(ToBt(origin), ToBt(to));
        cast(cb);
    }
    if (!cb.hasHit()) return false;
    hit.collider = ColliderOf(cb.m_collisionObject);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * distance;
    return true;
}

}  // namespace platform

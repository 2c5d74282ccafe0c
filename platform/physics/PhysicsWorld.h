#pragma once
// The physics world of one engine (an EngineService: Engine::Service<PhysicsWorld>()).
//
// Each engine physics step (the `physicsStep` hook, after every component's OnPhysicsStep)
// runs exactly one world step of Time::fixedDeltaTime:
//  1. bodies whose colliders are all triggers move by their velocity; their trigger spheres
//     are swept from the old to the new position;
//  2. colliders whose transform changed are moved; simulated bodies take their velocity;
//     only the colliders and bodies whose transforms reported a change are looked at;
//  3. the Bullet world steps once (contact response for simulated bodies);
//  4. trigger contacts that started in this step are delivered to both objects
//     (SceneObject::SendTriggerContact), once per pair: first the pairs found by the Bullet
//     world, then the swept spheres' contacts in the order they were met along the path.
//
// A shot (a moved body whose one collider is a swept sphere on its own object, centred) is
// stepped from the world's packed list: the world holds its transform's local position between
// reads (Transform::Hold) and moves it there, so a step reads only the body's and the sphere's
// step fields, and its transform is written only when something reads it; every read sees the
// values a transform moved each step would have, to the bit.
//
// Swept spheres are not broadphase objects: they never touch one another, and a sweep is
// exact (capsule of the path against the target shape), so a fast sphere cannot pass through
// a trigger between two steps. A contact is delivered only while both colliders are still in
// the world (a handler that disables the other collider cancels its pending contacts).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Physics.h"

class btCollisionObject;
struct btDbvtNode;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace platform {

class Collider;
class Rigidbody;
class SphereCollider;
class Transform;

class PhysicsWorld final : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // One world step of dt seconds (the engine calls it through its physicsStep hook).
    void Step(float dt);

    // Ray casts see the world as of the last step plus the colliders that moved since (they are
    // synced once, before the first query after the move).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, TriggerQuery triggers);

    Vector3 Gravity() const { return _gravity; }
    void SetGravity(const Vector3& g) { _gravity = g; }

    // Colliders in the world, and how many of them are Bullet broadphase objects.
    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    int BroadphaseObjectCount() const;

    // Registration, from the components' enable and disable steps.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);

private:
    friend class Collider;
    friend class Rigidbody;
    struct Sweep {
        Collider* collider;
        Vector3 from;
        Vector3 to;
        float radius;
        bool touching;  // it touched something at the end of the last step
    };
    struct Contact {
        Collider* a;
        Collider* b;
        std::uint32_t idA;
        std::uint32_t idB;
    };
    struct Candidate {
        Collider* collider;
        float t;
    };
    // A sweep that has candidates (or touched something in the last step), and where its
    // candidates are in the step's list.
    struct BusySweep {
        std::size_t sweep;
        std::size_t first;
        std::size_t last;
    };
    class PairFilter;
    // A body and what the per-step loops need of it without following its pointers.
    struct BodySlot {
        Rigidbody* body;
        Transform* transform;
        // Its only collider, when that is a swept sphere on the body's own object (a shot).
        SphereCollider* shot;
        bool simulated;  // has a Bullet body
    };
    // A shot's packed state, beside its body's slot (in _shots, at the same index: the flag
    // pass reads the slots alone). While `held`, the world has the transform's local position
    // (Transform::Hold) and moves it here: the step reads and writes no transform of a shot
    // that nobody else reads. `exposed`: the transform was recomputed since the last move (so the
    // next move must make it stale); `reload`: it was set through the transform since (scale,
    // parent), so the next step reads it all again. `scale` is the largest axis of its lossy
    // scale, `parent` and `parentVersion` the parent it was read under.
    struct ShotState {
        bool held = false;
        bool exposed = false;
        bool reload = false;
        Vector3 local{0, 0, 0};
        float scale = 1.0f;
        Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
    };
    struct ColliderSlot {
        Collider* collider;
        Transform* transform;
    };

    // The broadphase filter group a collider's own object enters the world with.
    static int FilterGroup(const Collider& c);
    void MarkDirty(Collider& c);
    void MarkDirty(Rigidbody& rb);
    void Refresh();
    void CheckFlags();
    void Attach(Collider& c, Rigidbody* rb);
    void RebuildBody(Rigidbody& rb);
    void RebuildCollider(Collider& c);
    void RemoveObject(Collider& c);
    // Every object enters and leaves the broadphase through these (they keep _withBody).
    void EnterBroadphase(btCollisionObject& o, int group);
    void LeaveBroadphase(btCollisionObject& o);
    void UpdateBounds(btCollisionObject& o);
    void RemoveBody(Rigidbody& rb);
    void UpdateSlot(Rigidbody& rb);
    void SetShot(std::size_t body, SphereCollider* shot);
    void ReleaseShot(std::size_t body);
    // A held shot's transform asks for its position, or was set by code (Rigidbody forwards).
    void PullShot(Rigidbody& rb, Transform& t, bool recomputing);
    void ShotSet(Rigidbody& rb, const Vector3& localPosition);
    void MoveShot(std::size_t body, float dt);
    // The matrices of a held shot's parent at a version of its pose.
    struct ShotParentCache {
        const Transform* parent = nullptr;
        std::uint64_t version = 0;
        glm::mat4 toWorld{1.0f};
        glm::mat4 toLocal{1.0f};
    };
    const ShotParentCache& ShotParent(const Transform& parent, std::uint64_t version);
    bool BuildShape(Collider& c);
    void SyncCollider(Collider& c);
    void NoteMoved(Collider& c);
    void NoteMoved(Rigidbody& rb);
    void SyncMoved();
    void MoveBodies(float dt);
    void GatherCandidates(const Vector3& lo, const Vector3& hi);
    void RunSweeps();
    void CollectPairs();
    void Deliver();

    Engine& _engine;
    Notification<>::Token _hookToken = 0;
    Vector3 _gravity{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<PairFilter> _filter;

    std::uint32_t _nextId = 0;
    int _withBody = 0;  // broadphase objects that belong to a body (outside the withoutBody group)
    std::vector<ColliderSlot> _colliders;
    std::vector<BodySlot> _bodies;
    std::vector<ShotState> _shots;                     // beside _bodies
    std::uint64_t _hierarchySeen = ~std::uint64_t{0};  // Transform::HierarchyVersion() at the last check
    std::vector<Collider*> _below;                     // scratch: colliders under a body that joins
    std::vector<Collider*> _detaching;                 // scratch: colliders of a body that leaves
    // Entries of colliders and bodies that leave the world are blanked (nullptr).
    std::vector<Collider*> _dirtyColliders;
    std::vector<Rigidbody*> _dirtyBodies;
    std::vector<Collider*> _modeDirty;
    std::vector<Rigidbody*> _bodiesToBuild;
    std::uint64_t _refreshes = 0;  // refreshes that updated slots (Rigidbody::_slotRefresh)
    std::vector<Collider*> _movedColliders;
    std::vector<Rigidbody*> _movedBodies;

    ShotParentCache _shotParent;
    std::vector<Sweep> _sweeps;
    std::vector<const btDbvtNode*> _nodes;  // scratch: the stack of the walk of the broadphase trees
    std::vector<Candidate> _candidates;
    std::vector<BusySweep> _busySweeps;
    std::vector<std::uint64_t> _pairs;
    std::vector<std::uint64_t> _pairsNext;
    std::vector<Contact> _contacts;
};

}  // namespace platform

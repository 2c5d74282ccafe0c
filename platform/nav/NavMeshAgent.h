#pragma once
// Walks its object over the navmesh to a destination, avoiding other agents.
//
// While live, the agent is part of the NavWorld's crowd: each frame its object's world
// position follows the crowd (on the navmesh surface). Moving the transform from outside
// (a pool spawning it elsewhere, say) teleports the agent there. A destination off the
// navmesh is replaced by the nearest point of the mesh; if that point cannot be reached,
// the agent walks as close as the mesh allows.
//
// Arrival: once the remaining path length is at most max(stoppingDistance, 0.1) the agent
// halts and ReachedDestination() is true until a new destination is set. The stopped flag
// halts the agent at once and keeps its destination; clearing it walks on. Leaving the
// crowd (disable, despawn) forgets the destination.
//
// Crowding: `separationWeight` (0 turns it off) pushes walking agents apart beyond their
// radii, and `obstacleAvoidance` steers them around one another ahead of time. Whatever
// these say, the crowd keeps every pair of agents from overlapping by the sum of their radii.
// Avoidance quality (`avoidanceQuality`, per kind of agent: 0 high, the default, 1 medium,
// 2 low, 3 none) picks how hard an avoiding agent steers round the others; NavWorld may lower
// it further for far agents of a large crowd, and steer those less often. An agent whose far
// avoidance is off (SetFarAvoidance; on by default, not a content field) steers by separation
// alone while a large crowd has it in one of the slower rate tiers (NavWorld), and avoids
// again once back in the full-rate one.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

struct dtCrowdAgent;

namespace platform {

template <class T>
class Fields;

class NavWorld;

class NavMeshAgent final : public Component {
public:
    static constexpr float arrivalTolerance = 0.1f;

    // Sets the destination; returns false when there is no navmesh to walk on yet (the
    // destination is kept and used once the agent is on a navmesh) or the point is not
    // finite. A point far outside the navmesh (NavWorld::MaxDistanceOutside) walks to the
    // mesh's nearest point to the edge of that zone. Either is warned about once per run of
    // such requests: "NavMeshAgent '<name>': destination lies far outside the navmesh; the
    // nearest point on it is used" / "...: destination is not a finite point; it is ignored".
    bool SetDestination(const Vector3& target);
    // The point walked to (the nearest navmesh point to the requested one).
    Vector3 Destination() const { return _destination; }
    bool HasDestination() const { return _hasDestination; }

    bool IsStopped() const { return _isStopped; }
    void SetStopped(bool stopped);

    // Path length left to the destination (straight-line distance while the path is being
    // planned or when the agent is not on a navmesh; 0 without a destination).
    float RemainingDistance() const;
    // A destination is set, its path is known, and the agent is within arrival distance.
    bool ReachedDestination() const;
    // Whether the agent currently stands on a navmesh (in the crowd, at a valid position).
    bool IsOnNavMesh() const;
    Vector3 Velocity() const;

    float Speed() const { return _speed; }
    void SetSpeed(float v);
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float v);
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float v) { _stoppingDistance = v; }
    float Radius() const { return _radius; }
    void SetRadius(float v);
    float Height() const { return _height; }
    void SetHeight(float v);
    // Turn the object to face where it walks, at most angularSpeed degrees per second.
    float SeparationWeight() const { return _separationWeight; }
    void SetSeparationWeight(float v);
    bool ObstacleAvoidance() const { return _obstacleAvoidance; }
    void SetObstacleAvoidance(bool v);
    bool FarAvoidance() const { return _farAvoidance; }
    void SetFarAvoidance(bool v);
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool v) { _updateRotation = v; }
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float v) { _angularSpeed = v; }

    enum class AvoidanceQuality { High = 0, Medium = 1, Low = 2, None = 3 };
    AvoidanceQuality CurrentAvoidanceQuality() const;
    void SetAvoidanceQuality(AvoidanceQuality q) { _avoidanceQuality = static_cast<int>(q); }

    static void Reflect(Fields<NavMeshAgent>& f);

private:
    friend class NavWorld;
    void OnEnable() override;
    void OnDisable() override;
    void PushParameters();
    // The crowd's steering flags for these settings.
    unsigned char UpdateFlags() const;
    void RequestMove();
    void Halt();

    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    bool _updateRotation = false;
    float _angularSpeed = 360.0f;
    float _separationWeight = 2.0f;
    bool _obstacleAvoidance = true;
    bool _farAvoidance = true;
    int _avoidanceQuality = 0;
    int _costTier = -1;  // the avoidance and path settings last given to the crowd (NavWorld)
    int _rateTier = 0;   // joins every 2^tier-th crowd step, its crowd velocity scaled by 2^tier (NavWorld)

    Vector3 _requested{0, 0, 0};
    Vector3 _destination{0, 0, 0};
    unsigned int _destinationRef = 0;
    bool _hasDestination = false;
    bool _moveRequested = false;  // the crowd has (or is planning) a path to the destination
    bool _arrived = false;
    bool _isStopped = false;
    bool _warnedFar = false;  // the last destination lay far outside the navmesh (warned)

    NavWorld* _world = nullptr;
    int _crowdIndex = -1;
    dtCrowdAgent* _crowdAgent = nullptr;  // the crowd's data of that slot while it has one (NavWorld)
    int _worldIndex = -1;
    unsigned long long _syncedVersion = 0;
    Vector3 _stepFrom{0, 0, 0};  // the crowd position before its last step (NavWorld)
};

}  // namespace platform

/*
 * Turns the agent's settings and destination into requests to the Detour crowd reached through
 * NavWorld, and reads distance, velocity and state back from it. A destination is snapped to a
 * point on the mesh and then passed to the crowd, unless the agent is stopped; clearing the stop
 * passes it on. Crowd access needs a world, a crowd and a slot index of at least 0, so without
 * these the setters only store their value and the queries fall back to plain answers.
 */
#include "platform/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavWorld.h"

GROWER_REGISTER_TYPE_AS(platform::NavMeshAgent, "NavMeshAgent")

namespace platform {

// The fields bind to the members, not to the setters, so writing one does not by itself update a
// crowd slot the agent already holds.
void NavMeshAgent::Reflect(Fields<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::_speed);
    f.Field("acceleration", &NavMeshAgent::_acceleration);
    f.Field("stoppingDistance", &NavMeshAgent::_stoppingDistance);
    f.Field("radius", &NavMeshAgent::_radius);
    f.Field("height", &NavMeshAgent::_height);
    f.Field("updateRotation", &NavMeshAgent::_updateRotation);
    f.Field("angularSpeed", &NavMeshAgent::_angularSpeed);
    f.Field("separationWeight", &NavMeshAgent::_separationWeight);
    f.Field("obstacleAvoidance", &NavMeshAgent::_obstacleAvoidance);
    f.Field("avoidanceQuality", &NavMeshAgent::_avoidanceQuality);
}

namespace {

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void NavMeshAgent::OnEnable() {
    _world = &Engine::Current().Service<NavWorld>();
    _world->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (_world != nullptr) _world->Unregister(*this);
    // The stopped flag is left alone here, unlike the destination state.
    _hasDestination = false;
    _moveRequested = false;
    _arrived = false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // The raw target stands in as the destination until a mesh point is found. The flags are
    // cleared before any early return, so setting the same target again after arrival starts a new
    // walk.
    _requested = target;
    _destination = target;
    _hasDestination = true;
    _arrived = false;
    _moveRequested = false;
    if (_world == nullptr || _world->Crowd() == nullptr || _crowdIndex < 0) return false;
    // Once per stretch of bad requests: callers set destinations every frame.
    const bool finite = std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z);
    // The finite test comes first, so the world is never asked about a NaN or infinite point. For
    // the sequence far, far, near, far, the warning appears at the first and fourth calls.
    const bool far = !finite || _world->IsFarOutside(target);
    if (far && !_warnedFar)
        Log::Warning("NavMeshAgent '" + SceneObject().name + "': destination " +
                     (finite ? "lies far outside the navmesh; the nearest point on it is used"
                             : "is not a finite point; it is ignored"));
    _warnedFar = far;
    unsigned int ref = 0;
    Vector3 nearest(0.0f);
    if (!_world->FindStandingPoint(target, _radius, ref, nearest)) return false;
    _destination = nearest;
    _destinationRef = ref;
    // While stopped, only the destination and its polygon are kept; SetStopped(false) makes the
    // request later.
    if (!_isStopped) RequestMove();
    return true;
}

void NavMeshAgent::RequestMove() {
    // Detour uses polygon reference 0 for "no polygon", so there is nothing to request until a
    // destination has been found on the mesh.
    if (_world == nullptr || _world->Crowd() == nullptr || _crowdIndex < 0 || _destinationRef == 0) return;
    const float p[3] = {_destination.x, _destination.y, _destination.z};
    _moveRequested = _world->Crowd()->requestMoveTarget(_crowdIndex, _destinationRef, p);
}

void NavMeshAgent::Halt() {
    if (_world == nullptr || _world->Crowd() == nullptr || _crowdIndex < 0) return;
    dtCrowd& crowd = *_world->Crowd();
    crowd.resetMoveTarget(_crowdIndex);
    dtCrowdAgent* ag = crowd.getEditableAgent(_crowdIndex);
    // Dropping the target alone would let the agent coast to rest under its acceleration limit.
    // Zeroing the actual, desired and avoidance-adjusted velocities stops it at once.
    for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0.0f;
    _moveRequested = false;
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == _isStopped) return;
    _isStopped = stopped;
    if (stopped) {
        // The crowd has already stepped ahead of what is shown: halt where the agent stands.
        if (!_arrived && _world != nullptr) _world->Reanchor(*this);
        Halt();
    } else if (_hasDestination && !_arrived)
        RequestMove();
}

NavMeshAgent::AvoidanceQuality NavMeshAgent::CurrentAvoidanceQuality() const {
    // The stored number can be any int, so it is clamped before the cast: 7 reads as None and -1
    // as High.
    return static_cast<AvoidanceQuality>(std::clamp(_avoidanceQuality, 0, 3));
}

bool NavMeshAgent::ReachedDestination() const { return _hasDestination && _arrived; }

bool NavMeshAgent::IsOnNavMesh() const {
    if (_world == nullptr || _world->Crowd() == nullptr || _crowdIndex < 0) return false;
    const dtCrowdAgent* ag = _world->Crowd()->getAgent(_crowdIndex);
    // Holding a slot is not enough: Detour marks an agent without a valid polygon as invalid, and
    // one crossing an off-mesh link has its own state. Both count as off the navmesh here.
    return ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

float NavMeshAgent::RemainingDistance() const {
    if (!_hasDestination) return 0.0f;
    const Vector3 pos = Transform().Position();
    if (!_arrived && _moveRequested && _world != nullptr && _world->Crowd() != nullptr && _crowdIndex >= 0) {
        const dtCrowdAgent* ag = _world->Crowd()->getAgent(_crowdIndex);
        // Until planning has finished, the corridor does not yet lead to the requested target, so
        // its length would be misleading.
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->state == DT_CROWDAGENT_STATE_WALKING) {
            const float* target = ag->corridor.getTarget();
            if (ag->ncorners == 0) return Distance(ag->npos, target);
            // Adds up the legs from the crowd position through the known corners. On a straight
            // line from 0 with corners at 3 and 5, the sum is 5; if the corner at 5 is not the
            // path's end and the target is at 9, another 4 is added, giving 9.
            float d = 0.0f;
            const float* prev = ag->npos;
            for (int i = 0; i < ag->ncorners; ++i) {
                d += Distance(prev, &ag->cornerVerts[i * 3]);
                prev = &ag->cornerVerts[i * 3];
            }
            // Only the next few corners are known; the rest is counted as a straight line.
            if ((ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) == 0) d += Distance(prev, target);
            return d;
        }
    }
    // This fallback measures from the object's transform, while the path length above starts at
    // the crowd's own position.
    return glm::length(_destination - pos);
}

Vector3 NavMeshAgent::Velocity() const {
    if (!IsOnNavMesh()) return Vector3(0.0f);
    const dtCrowdAgent* ag = _world->Crowd()->getAgent(_crowdIndex);
    // A slower-rate agent's crowd velocity is a multiple of its own (it covers steps in one).
    const float scale = 1.0f / static_cast<float>(1 << _rateTier);
    return Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) * scale;
}

void NavMeshAgent::PushParameters() {
    if (_world == nullptr || _world->Crowd() == nullptr || _crowdIndex < 0) return;
    // Starts from a copy of the current parameters, so those not set below, such as the obstacle
    // avoidance type, keep their values.
    dtCrowdAgentParams params = _world->Crowd()->getAgent(_crowdIndex)->params;
    params.radius = _radius;
    params.height = _height;
    params.maxAcceleration = _acceleration;
    params.maxSpeed = _speed;
    params.collisionQueryRange = _radius * NavWorld::queryRadii;
    // Scales with the agent's size: a radius of 0.5 gives a range of 15.
    params.pathOptimizationRange = _radius * 30.0f;
    params.separationWeight = _separationWeight;
    params.updateFlags = UpdateFlags();
    _world->Crowd()->updateAgentParameters(_crowdIndex, &params);
    _costTier = -1;  // the world's cost control applies itself again on top
}

unsigned char NavMeshAgent::UpdateFlags() const {
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (_obstacleAvoidance) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // With a weight of 0 or less the flag stays off and the crowd skips the separation step for
    // this agent.
    if (_separationWeight > 0.0f) flags |= DT_CROWD_SEPARATION;
    return flags;
}

void NavMeshAgent::SetSeparationWeight(float v) {
    _separationWeight = v;
    PushParameters();
}
void NavMeshAgent::SetObstacleAvoidance(bool v) {
    _obstacleAvoidance = v;
    PushParameters();
}
void NavMeshAgent::SetFarAvoidance(bool v) {
    // An unchanged value returns early, so repeated calls do not make the world apply its cost
    // settings again.
    if (v == _farAvoidance) return;
    _farAvoidance = v;
    _costTier = -1;  // only the world's cost control reads it: it gives the settings again
}

// Like the other setters that push, this hands the whole parameter set to the crowd and resets the
// cost tier, even when the value is unchanged.
void NavMeshAgent::SetSpeed(float v) {
    _speed = v;
    PushParameters();
}
void NavMeshAgent::SetAcceleration(float v) {
    _acceleration = v;
    PushParameters();
}
void NavMeshAgent::SetRadius(float v) {
    _radius = v;
    PushParameters();
}
void NavMeshAgent::SetHeight(float v) {
    _height = v;
    PushParameters();
}

}  // namespace platform

#include "platform/nav/NavWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

namespace platform {

namespace {

constexpr int queryNodes = 2048;
constexpr int minCrowdCapacity = 64;
constexpr float nearSearchHalfExtents[3] = {2.0f, 4.0f, 2.0f};

// Asks for the cache lines of an object ahead of its use: the per-frame loops walk thousands
// of agents (and their transforms), each a heap object of its own.
template <class T>
void Prefetch(const T* p) {
    const char* c = reinterpret_cast<const char*>(p);
    for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(c + at);
}
constexpr std::size_t prefetchFar = 16;
constexpr std::size_t prefetchNear = 8;

// Turns `from` towards `to` by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float d = std::min(1.0f, std::fabs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= maxDegrees || angle <= 1e-4f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

NavWorld::NavWorld(Engine& engine) : _engine(engine) {
    _hookToken = _engine.FrameHooks().afterFrame.Join([this] { Update(Time::FrameDeltaTime()); });
}

NavWorld::~NavWorld() {
    _engine.FrameHooks().afterFrame.Leave(_hookToken);
    for (NavMeshAgent* a : _agents) {
        a->_world = nullptr;
        a->_crowdIndex = -1;
        a->_crowdAgent = nullptr;
        a->_worldIndex = -1;
    }
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
}

void NavWorld::ConfigureCrowd(dtCrowd& crowd) {
    dtObstacleAvoidanceParams params;
    std::copy_n(crowd.getObstacleAvoidanceParams(0), 1, &params);
    params.velBias = 0.5f;
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &params);
    // Medium and low quality: fewer velocity samples per agent.
    params.adaptiveDepth = 1;
    crowd.setObstacleAvoidanceParams(1, &params);
    // Divisions stay odd: with an even count Detour's sampler writes the last direction of a
    // ring to the wrong slot and then samples the slot it skipped, which holds whatever the
    // stack held (steering then differs between builds and runs).
    params.adaptiveDivs = 3;
    params.adaptiveRings = 1;
    crowd.setObstacleAvoidanceParams(2, &params);
}

void NavWorld::SetFocus(const Vector3& point) {
    _hasFocus = true;
    _focus = point;
}

int NavWorld::CapacityFor(int agents) const {
    // Detour walks every slot of the crowd twice a step, used or not: a large crowd gets the
    // room asked for and no more. Smaller ones round up, as they always have.
    if (agents > largeCrowd) return std::max(agents, _capacity);
    int capacity = std::max(_capacity, minCrowdCapacity);
    while (capacity < agents) capacity *= 2;
    return capacity;
}

void NavWorld::Reserve(int agents) {
    _reserved = std::max(_reserved, agents);
    if (_crowd == nullptr || _capacity >= agents) return;
    RebuildCrowd(CapacityFor(agents));
}

void NavWorld::ApplyCostControl(const bool (&joins)[rateTiers]) {
    const bool large = static_cast<int>(_agents.size()) > largeCrowd && _hasFocus;
    // An agent joins the slower tier beyond its entry range and leaves it within its exit range.
    constexpr float enter[rateTiers] = {0.0f, halfRateRange, quarterRateRange};
    constexpr float leave[rateTiers] = {0.0f, nearRange, farRange};
    int counts[rateTiers] = {0, 0, 0};
    for (std::vector<dtCrowdAgent*>& slots : _tierSlots) slots.clear();
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        PrefetchAhead(i, false);
        NavMeshAgent* a = _agents[i];
        dtCrowdAgent* ag = a->_crowdAgent;
        if (ag == nullptr) continue;
        if (!joins[a->_rateTier]) {
            // It sits this step out: it can change tier only at a step it takes, and its crowd
            // position (and so its settings) stays as it is until then. It is set up then.
            ++counts[a->_rateTier];
            _tierSlots[a->_rateTier].push_back(ag);
            continue;
        }
        int quality = static_cast<int>(a->CurrentAvoidanceQuality());
        bool cheapPath = false;
        int want = 0;
        if (large) {
            const float dx = ag->npos[0] - _focus.x, dz = ag->npos[2] - _focus.z;
            const float d2 = dx * dx + dz * dz;
            if (d2 > farRange * farRange) {
                quality = std::max(quality, 2);
                cheapPath = true;
            } else if (d2 > nearRange * nearRange) {
                quality = std::max(quality, 1);
            }
            want = a->_rateTier;
            while (want + 1 < rateTiers && d2 > enter[want + 1] * enter[want + 1]) ++want;
            while (want > 0 && d2 < leave[want] * leave[want]) --want;
        }
        // A switch waits for a step both tiers take part in (one tier at a time if need be).
        if (want != a->_rateTier) {
            if (!joins[want]) want = a->_rateTier + (want > a->_rateTier ? 1 : -1);
            if (joins[want]) SetRateTier(*a, want);
        }
        ++counts[a->_rateTier];
        if (a->_rateTier > 0) _tierSlots[a->_rateTier].push_back(ag);
        a->_stepFrom = Vector3(ag->npos[0], ag->npos[1], ag->npos[2]);  // shown from where it is now
        const int tier = quality + (cheapPath ? 4 : 0) + a->_rateTier * 8 + (large ? 32 : 0);
        if (tier == a->_costTier) continue;
        a->_costTier = tier;
        dtCrowdAgentParams params = ag->params;
        // What the agent asks for (its kind's separation and avoidance), made cheaper here.
        unsigned char flags = a->UpdateFlags();
        // A kind that does without avoidance far out keeps apart by separation there; no one
        // looks at a slower tier's agents up close, and avoidance is its costliest part.
        if (quality == 3 || (a->_rateTier > 0 && !a->_farAvoidance)) flags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        if (cheapPath) flags &= ~(DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO);
        params.updateFlags = flags;
        params.obstacleAvoidanceType = static_cast<unsigned char>(std::min(quality, 2));
        params.collisionQueryRange = a->_radius * (large ? largeCrowdQueryRadii : queryRadii);
        // An agent of a slower tier covers `stride` steps' time in one: stride times the speed,
        // and stride squared times the change of velocity per step (the velocity scaled, over
        // stride times the time); separation pushes its desired velocity, so it scales with it.
        const float stride = static_cast<float>(1 << a->_rateTier);
        params.maxSpeed = a->_speed * stride;
        params.maxAcceleration = a->_acceleration * stride * stride;
        params.separationWeight = a->_separationWeight * stride;
        _crowd->updateAgentParameters(a->_crowdIndex, &params);
    }
    std::copy_n(counts, rateTiers, _tierCount);
}

void NavWorld::SetRateTier(NavMeshAgent& agent, int tier) {
    const float scale = static_cast<float>(1 << tier) / static_cast<float>(1 << agent._rateTier);
    agent._rateTier = tier;
    agent._costTier = -1;  // speed and the rest given again
    dtCrowdAgent* ag = agent._crowdAgent;
    for (int i = 0; i < 3; ++i) {
        ag->vel[i] *= scale;
        ag->dvel[i] *= scale;
        ag->nvel[i] *= scale;
    }
}

void NavWorld::SetNavMesh(NavMeshPtr mesh, const Vector3& boundsMin, const Vector3& boundsMax,
                          const void* owner) {
    if (_mesh && owner != _owner)
        Log::Warning("NavWorld: a second navmesh surface replaces the navmesh in use");
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    for (NavMeshAgent* a : _agents) {
        a->_crowdIndex = -1;
        a->_crowdAgent = nullptr;
    }
    _inCrowd = 0;
    _capacity = 0;
    std::fill_n(_tierCount, rateTiers, 0);
    dtFreeNavMeshQuery(_query);
    _query = nullptr;
    _mesh = std::move(mesh);
    _owner = owner;
    _boundsMin = boundsMin;
    _boundsMax = boundsMax;
    if (!_mesh) return;
    _query = dtAllocNavMeshQuery();
    if (_query == nullptr || dtStatusFailed(_query->init(_mesh.get(), queryNodes))) {
        Log::Error("NavWorld: the navmesh query could not be made");
        dtFreeNavMeshQuery(_query);
        _query = nullptr;
        _mesh.reset();
        return;
    }
    int capacity = minCrowdCapacity;
    while (capacity < static_cast<int>(_agents.size()) * 2) capacity *= 2;
    RebuildCrowd(std::max(capacity, CapacityFor(_reserved)));
}

void NavWorld::ClearNavMesh(const void* owner) {
    if (owner != _owner || !_mesh) return;
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    dtFreeNavMeshQuery(_query);
    _query = nullptr;
    _mesh.reset();
    _owner = nullptr;
    _capacity = 0;
    _inCrowd = 0;
    std::fill_n(_tierCount, rateTiers, 0);
    for (NavMeshAgent* a : _agents) {
        a->_crowdIndex = -1;
        a->_crowdAgent = nullptr;
        a->_moveRequested = false;
    }
}

void NavWorld::RebuildCrowd(int capacity) {
    dtFreeCrowd(_crowd);
    _crowd = dtAllocCrowd();
    _capacity = 0;
    if (_crowd == nullptr || !_crowd->init(capacity, maxAgentRadius, _mesh.get())) {
        Log::Error("NavWorld: the crowd could not be made");
        dtFreeCrowd(_crowd);
        _crowd = nullptr;
        return;
    }
    _capacity = capacity;
    _ahead = 0.0f;  // every agent rejoins where it is shown: step from there next frame
    std::fill_n(_tierAhead, rateTiers, 0.0f);
    std::fill_n(_tierCount, rateTiers, 0);  // and at the full rate
    ConfigureCrowd(*_crowd);
    for (NavMeshAgent* a : _agents) {
        a->_crowdIndex = -1;
        a->_crowdAgent = nullptr;
    }
    _inCrowd = 0;
    for (NavMeshAgent* a : _agents) AddToCrowd(*a);
}

bool NavWorld::IsFarOutside(const Vector3& point) const {
    return glm::any(glm::lessThan(point, _boundsMin - Vector3(maxDistanceOutside))) ||
           glm::any(glm::greaterThan(point, _boundsMax + Vector3(maxDistanceOutside)));
}

bool NavWorld::FindNearestPoly(const Vector3& point, unsigned int& ref, Vector3& nearest) const {
    if (_query == nullptr) return false;
    if (!(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))) return false;
    // The search box below grows with the distance, and Detour's tile arithmetic overflows far
    // away: a point far outside the mesh is searched from the edge of the allowed zone instead.
    const Vector3 q =
        glm::clamp(point, _boundsMin - Vector3(maxDistanceOutside), _boundsMax + Vector3(maxDistanceOutside));
    dtQueryFilter filter;
    const float p[3] = {q.x, q.y, q.z};
    float out[3] = {0.0f, 0.0f, 0.0f};
    dtPolyRef found = 0;
    _query->findNearestPoly(p, nearSearchHalfExtents, &filter, &found, out);
    if (found == 0) {
        // Far from the mesh: search a box that covers all of it.
        const Vector3 centre = (_boundsMin + _boundsMax) * 0.5f;
        const Vector3 he = glm::abs(q - centre) + (_boundsMax - _boundsMin) * 0.5f + Vector3(1.0f);
        const float extents[3] = {he.x, he.y, he.z};
        _query->findNearestPoly(p, extents, &filter, &found, out);
    }
    if (found == 0) return false;
    ref = found;
    nearest = Vector3(out[0], out[1], out[2]);
    return true;
}

bool NavWorld::FindStandingPoint(const Vector3& point, float radius, unsigned int& ref, Vector3& at) const {
    if (!FindNearestPoly(point, ref, at)) return false;
    // Crowd steering keeps an agent's centre about its radius away from the mesh border, so
    // a point closer to the border than that is moved inwards to where the agent can stand.
    dtQueryFilter filter;
    for (int pass = 0; pass < 3 && radius > 0.0f; ++pass) {
        const float p[3] = {at.x, at.y, at.z};
        // Detour leaves these unwritten on some failures; never read them uninitialised.
        float hitDist = 0.0f, hitPos[3] = {0.0f, 0.0f, 0.0f}, hitNormal[3] = {0.0f, 0.0f, 0.0f};
        if (dtStatusFailed(
                _query->findDistanceToWall(ref, p, radius, &filter, &hitDist, hitPos, hitNormal)) ||
            hitDist >= radius - 1e-3f)
            break;
        Vector3 away(0.0f);
        float step = radius - hitDist + 0.02f;
        if (hitDist > 1e-3f) {
            away = Vector3(hitNormal[0], hitNormal[1], hitNormal[2]);
        } else {
            // On the border itself the wall gives no direction: head for the polygon's centre.
            away = PolyCentre(ref) - at;
            away.y = 0.0f;
            if (glm::dot(away, away) < 1e-8f) break;
            away = glm::normalize(away);
            step = std::min(step, glm::length(PolyCentre(ref) - at));
        }
        unsigned int movedRef = 0;
        Vector3 snapped(0.0f);
        if (!FindNearestPoly(at + away * step, movedRef, snapped)) break;
        ref = movedRef;
        at = snapped;
    }
    return true;
}

Vector3 NavWorld::PolyCentre(unsigned int ref) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(_mesh->getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount == 0)
        return Vector3(0.0f);
    Vector3 c(0.0f);
    for (int i = 0; i < poly->vertCount; ++i) {
        const float* v = &tile->verts[poly->verts[i] * 3];
        c += Vector3(v[0], v[1], v[2]);
    }
    return c / static_cast<float>(poly->vertCount);
}

bool NavWorld::FindNearestPoint(const Vector3& point, Vector3& nearest) const {
    unsigned int ref = 0;
    return FindNearestPoly(point, ref, nearest);
}

void NavWorld::Register(NavMeshAgent& agent) {
    if (agent._worldIndex >= 0) return;
    agent._worldIndex = static_cast<int>(_agents.size());
    _agents.push_back(&agent);
    AddToCrowd(agent);
}

void NavWorld::Unregister(NavMeshAgent& agent) {
    const int i = agent._worldIndex;
    if (i < 0 || i >= static_cast<int>(_agents.size()) || _agents[i] != &agent) return;
    RemoveFromCrowd(agent);
    NavMeshAgent* last = _agents.back();
    _agents[i] = last;
    last->_worldIndex = i;
    _agents.pop_back();
    agent._worldIndex = -1;
}

bool NavWorld::AddToCrowd(NavMeshAgent& agent) {
    if (_crowd == nullptr || agent._crowdIndex >= 0) return false;
    if (_inCrowd >= _capacity) {
        RebuildCrowd(_capacity * 2);  // re-adds every agent, this one included
        return agent._crowdIndex >= 0;
    }
    dtCrowdAgentParams params{};
    const Vector3 pos = agent.Transform().Position();
    const float p[3] = {pos.x, pos.y, pos.z};
    params.radius = agent._radius;
    params.height = agent._height;
    params.maxAcceleration = agent._acceleration;
    params.maxSpeed = agent._speed;
    params.collisionQueryRange = agent._radius * queryRadii;
    params.pathOptimizationRange = agent._radius * 30.0f;
    params.separationWeight = agent._separationWeight;
    params.updateFlags = agent.UpdateFlags();
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.userData = &agent;
    const int idx = _crowd->addAgent(p, &params);
    if (idx < 0) {
        Log::Error("NavMeshAgent '" + agent.SceneObject().name + "': could not join the crowd");
        return false;
    }
    agent._crowdIndex = idx;
    agent._crowdAgent = _crowd->getEditableAgent(idx);
    ++_inCrowd;
    agent._costTier = 0;  // full quality, as just added
    agent._rateTier = 0;
    agent._syncedVersion = agent.Transform().Version();
    const float* at = _crowd->getAgent(idx)->npos;  // on the mesh: where the agent is shown from now
    agent._stepFrom = Vector3(at[0], at[1], at[2]);
    if (_crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID)
        Log::Warning("NavMeshAgent '" + agent.SceneObject().name + "' is not on the navmesh");
    if (agent._hasDestination) agent.SetDestination(agent._requested);
    return true;
}

void NavWorld::RemoveFromCrowd(NavMeshAgent& agent) {
    if (_crowd != nullptr && agent._crowdIndex >= 0) {
        _crowd->removeAgent(agent._crowdIndex);
        --_inCrowd;
    }
    agent._crowdIndex = -1;
    agent._crowdAgent = nullptr;
}

void NavWorld::Reanchor(NavMeshAgent& agent) {
    if (_crowd == nullptr || agent._crowdIndex < 0) return;
    RemoveFromCrowd(agent);
    AddToCrowd(agent);
}

void NavWorld::PrefetchAhead(std::size_t i, bool transforms) const {
    // The agent far ahead, and what a nearer one points to (its pointers have arrived by then):
    // its transform, and the two lines of its crowd data the loops read (the flags at the start,
    // the position and velocity further on).
    if (i + prefetchFar < _agents.size()) Prefetch(_agents[i + prefetchFar]);
    if (i + prefetchNear >= _agents.size()) return;
    const NavMeshAgent* a = _agents[i + prefetchNear];
    if (transforms) Prefetch(&a->Transform());
    if (const dtCrowdAgent* ag = a->_crowdAgent) {
        __builtin_prefetch(ag);
        __builtin_prefetch(ag->npos);
    }
}

float NavWorld::StepLength() const {
    if (static_cast<int>(_agents.size()) > fewAgents) return crowdStep;
    for (const NavMeshAgent* a : _agents)
        if (a->_crowdIndex >= 0 &&
            (!a->_obstacleAvoidance || a->CurrentAvoidanceQuality() == NavMeshAgent::AvoidanceQuality::None))
            return crowdStep;
    return fewAgentsStep;
}

void NavWorld::Update(float dt) {
    if (_crowd == nullptr || _agents.empty()) return;
    // Objects moved from outside since the last frame are teleported.
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        PrefetchAhead(i, true);
        NavMeshAgent& a = *_agents[i];
        if (a._crowdIndex >= 0 && a.Transform().Version() != a._syncedVersion) {
            RemoveFromCrowd(a);
            AddToCrowd(a);
        }
    }
    // A step is taken only when the frame's time would pass the crowd's; the tolerance keeps
    // frames of exactly half a step from stepping early through rounding.
    const bool step = dt > 0.0f && _ahead < dt - 1e-5f;
    const float span = step ? std::max(StepLength(), dt - _ahead) : 0.0f;
    // A slower tier reaches at least as far as the others; it joins a step whose end it would
    // not reach otherwise. An empty tier is level with the others.
    bool joins[rateTiers] = {step, false, false};
    for (int t = 1; t < rateTiers; ++t) {
        if (_tierCount[t] == 0) _tierAhead[t] = _ahead;
        joins[t] = step && _tierAhead[t] < _ahead + span - 1e-5f;
    }
    if (step) {
        // The settings matter only to a step: between steps they wait for the next one.
        ApplyCostControl(joins);
        _span = span;
        // Agents of the tiers that sit this step out are taken out of it.
        for (int t = 1; t < rateTiers; ++t)
            if (!joins[t])
                for (dtCrowdAgent* ag : _tierSlots[t]) ag->active = false;
        _crowd->update(_span, nullptr);
        for (int t = 1; t < rateTiers; ++t)
            if (!joins[t])
                for (dtCrowdAgent* ag : _tierSlots[t]) ag->active = true;
        _ahead += _span;
        for (int t = 1; t < rateTiers; ++t)
            if (joins[t]) {
                _tierSpan[t] = static_cast<float>(1 << t) * _span;
                _tierAhead[t] += _tierSpan[t];
            }
    }
    float shown[rateTiers];
    if (dt > 0.0f) _ahead = std::max(0.0f, _ahead - dt);
    shown[0] = _span > 0.0f ? std::clamp(1.0f - _ahead / _span, 0.0f, 1.0f) : 1.0f;
    for (int t = 1; t < rateTiers; ++t) {
        if (dt > 0.0f) _tierAhead[t] = std::max(0.0f, _tierAhead[t] - dt);
        shown[t] = _tierSpan[t] > 0.0f ? std::clamp(1.0f - _tierAhead[t] / _tierSpan[t], 0.0f, 1.0f) : 1.0f;
    }

    for (std::size_t i = 0; i < _agents.size(); ++i) {
        PrefetchAhead(i, true);
        NavMeshAgent* a = _agents[i];
        const dtCrowdAgent* ag = a->_crowdAgent;
        if (ag == nullptr) continue;
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        Transform& t = a->Transform();
        t.SetPosition(
            glm::mix(a->_stepFrom, Vector3(ag->npos[0], ag->npos[1], ag->npos[2]), shown[a->_rateTier]));
        if (a->_updateRotation) {
            const Vector3 v(ag->vel[0], 0.0f, ag->vel[2]);
            if (glm::dot(v, v) > 0.01f) {
                const Quaternion facing = math::LookRotation(v, math::up);
                t.SetRotation(RotateTowards(t.Rotation(), facing, a->_angularSpeed * dt));
            }
        }
        if (joins[a->_rateTier] && a->_moveRequested && !a->_arrived &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            a->RemainingDistance() <= std::max(a->_stoppingDistance, NavMeshAgent::arrivalTolerance)) {
            // Arrival ends the step at once (the last one is short: the agent slows down).
            a->_stepFrom = Vector3(ag->npos[0], ag->npos[1], ag->npos[2]);
            t.SetPosition(a->_stepFrom);
            a->_arrived = true;
            a->Halt();
        }
        a->_syncedVersion = t.Version();
    }
}

}  // namespace platform

#pragma once
// The engine's navigation service: the navmesh in use, its query object and the crowd
// that moves every live NavMeshAgent.
//
// Once per frame, after the frame work (the engine's afterFrame step), it applies agents'
// teleports, advances the crowd and writes the agents' positions (and rotations, where asked)
// back to their transforms. The crowd steers in steps of StepLength(): crowdStep (1/40 s),
// or fewAgentsStep (1/30 s) while it has at most FewAgents agents and every one of them
// avoids the others (obstacle avoidance on, at some quality); one step of the whole frame time
// when frames are longer. Steps are computed ahead of the frame's time: transforms show the
// positions interpolated between the last two steps at the frame's own time, so that agents
// move smoothly every frame at any frame rate while the steering, the costly part, runs at most
// 40 (30) times a second. (Longer steps let a dense crowd that does not avoid overlap more; a
// few agents that steer round one another do not.) An agent stopped from outside
// (SetStopped) halts where it is shown; an arriving one is shown where it arrived at once.
// Agents that join between two steps stand until the next one. The crowd grows on demand, so
// any number of agents can be live. Without a navmesh agents stay where they are; when a
// navmesh arrives every live agent joins it.
//
// Cost control: each agent steers with its own avoidance quality (NavMeshAgent). When the
// crowd is large (more than LargeCrowd agents) and a focus is set (the player's position,
// say), agents beyond NearRange of it steer at most at medium quality and agents beyond
// FarRange at low quality on a cheaper path (no path-shortening look-aheads); small crowds
// are never changed. In a large crowd every agent looks for its neighbours within
// LargeCrowdQueryRadii of its radius instead of QueryRadii: in a dense crowd the nearer search
// keeps the neighbours it steers round nearer, and the growers apart (a third fewer pairs
// closer than their radii in the horde). Agents of a large crowd further out also steer less often, in rate
// tiers: beyond HalfRateRange (17 m) an agent joins every second step only, beyond
// QuarterRateRange (26 m) every fourth, and returns to the faster tier within NearRange (15 m)
// and FarRange (24 m) respectively (the gaps keep agents from switching back and forth). An
// agent whose far avoidance is off (NavMeshAgent::SetFarAvoidance) steers by separation alone
// while in a slower tier, and with its own avoidance again once back in the full-rate one. In
// the steps it joins, an agent of tier t covers 2^t steps' time: the crowd is given its speed
// and separation times 2^t and its acceleration times 4^t, and its velocity inside the crowd is
// kept 2^t times its own (Velocity() reports its own). It is shown interpolated over that longer
// step. An agent changes tier only at a step both tiers join, where the crowd positions of both
// belong to the same time (with steps of equal length; after frames longer than a step, to
// times less than a step apart). Between its steps an agent is out of the crowd's step: the
// others do not see it then, and keep apart from it at the next step they share; its tier and
// settings are looked at again in the next step it takes (its crowd position has not changed
// in between). Reserve() grows the crowd ahead of a wave, so that it is not rebuilt (every
// agent re-added) in the middle of one; a reservation for a large crowd gets exactly the room
// asked for (Detour walks every slot, used or not, twice a step), smaller ones round up to a
// power of two. A crowd that fills up doubles.
#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/nav/NavMeshBuilder.h"

class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;
class dtQueryFilter;

namespace platform {

class NavMeshAgent;

class NavWorld final : public EngineService {
public:
    explicit NavWorld(Engine& engine);
    ~NavWorld() override;

    // Installs a navmesh (replacing any other); `owner` identifies who may clear it.
    void SetNavMesh(NavMeshPtr mesh, const Vector3& boundsMin, const Vector3& boundsMax, const void* owner);
    // Drops the navmesh if `owner` installed it.
    void ClearNavMesh(const void* owner);
    bool HasNavMesh() const { return _mesh != nullptr; }
    // The bounds given with the navmesh in use.
    Vector3 BoundsMin() const { return _boundsMin; }
    Vector3 BoundsMax() const { return _boundsMax; }

    // The point of the navmesh nearest to `point`, searched first near it and then over the
    // whole mesh. False when there is no navmesh or the point is not finite. A point more than
    // MaxDistanceOutside beyond the navmesh's bounds on some axis is first clamped to that
    // zone, so that a query costs the same however far away it is.
    bool FindNearestPoint(const Vector3& point, Vector3& nearest) const;
    static constexpr float maxDistanceOutside = 50.0f;
    // True when the point lies more than MaxDistanceOutside beyond the navmesh's bounds.
    bool IsFarOutside(const Vector3& point) const;

    // The point cost control measures distances from (XZ plane), or none.
    void SetFocus(const Vector3& point);
    void ClearFocus() { _hasFocus = false; }
    static constexpr int largeCrowd = 200;
    static constexpr float nearRange = 15.0f;
    static constexpr float farRange = 24.0f;
    // How far an agent looks for the neighbours it steers round, in radii.
    static constexpr float queryRadii = 12.0f;
    static constexpr float largeCrowdQueryRadii = 6.0f;
    static constexpr float halfRateRange = nearRange + 2.0f;
    static constexpr float quarterRateRange = farRange + 2.0f;
    // Rate tiers: tier t joins every 2^t-th step (every step, every second, every fourth).
    static constexpr int rateTiers = 3;
    // Agents of the crowd in rate tier t now.
    int AgentsInRateTier(int t) const { return t >= 0 && t < rateTiers ? _tierCount[t] : 0; }
    // Makes room for at least this many agents (the crowd never shrinks).
    void Reserve(int agents);

    // Advances every agent by dt seconds (called by the engine each frame).
    void Update(float dt);
    static constexpr float crowdStep = 1.0f / 40.0f;
    static constexpr int fewAgents = 50;
    static constexpr float fewAgentsStep = 1.0f / 30.0f;
    // The step the crowd takes next, by its agents now.
    float StepLength() const;

    int AgentCount() const { return static_cast<int>(_agents.size()); }
    int CrowdCapacity() const { return _capacity; }
    dtNavMesh* NavMesh() const { return _mesh.get(); }
    dtNavMeshQuery* Query() const { return _query; }
    dtCrowd* Crowd() const { return _crowd; }

    // The crowd settings shared with tools that drive a bare crowd on the same mesh.
    static void ConfigureCrowd(dtCrowd& crowd);
    static constexpr float maxAgentRadius = 2.0f;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool AddToCrowd(NavMeshAgent& agent);
    void RemoveFromCrowd(NavMeshAgent& agent);
    // Puts the agent's crowd position back to where its transform shows it.
    void Reanchor(NavMeshAgent& agent);
    bool FindNearestPoly(const Vector3& point, unsigned int& ref, Vector3& nearest) const;
    // The nearest point to `point` where an agent of this radius can stand.
    Vector3 PolyCentre(unsigned int ref) const;
    bool FindStandingPoint(const Vector3& point, float radius, unsigned int& ref, Vector3& at) const;
    void RebuildCrowd(int capacity);
    // Before a step: sets each agent's avoidance and path settings for its distance from the
    // focus, and notes where the agents that take the step start from. An agent changes its
    // rate tier only at a step both tiers join (`joins`, by tier).
    void ApplyCostControl(const bool (&joins)[rateTiers]);
    // Moves an agent to another rate tier (its velocity in the crowd scaled to match).
    void SetRateTier(NavMeshAgent& agent, int tier);
    // Asks for the memory of the agents (their crowd data, and transforms if asked) a few
    // places after the i-th.
    void PrefetchAhead(std::size_t i, bool transforms) const;
    // The crowd's capacity for this many agents (never less than it has).
    int CapacityFor(int agents) const;

    Engine& _engine;
    unsigned long long _hookToken = 0;
    NavMeshPtr _mesh;
    const void* _owner = nullptr;
    Vector3 _boundsMin{0, 0, 0};
    Vector3 _boundsMax{0, 0, 0};
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    int _capacity = 0;
    int _inCrowd = 0;  // agents with a crowd slot
    std::vector<NavMeshAgent*> _agents;
    bool _hasFocus = false;
    Vector3 _focus{0, 0, 0};
    int _reserved = 0;
    float _ahead = 0.0f;  // how far the crowd's last step reaches beyond the frame's time
    float _span = 0.0f;   // the length of that step
    // The same for the slower rate tiers (index 0 unused): their last step's reach and length,
    // their agents and those agents' crowd slots (as of this frame).
    float _tierAhead[rateTiers] = {0.0f, 0.0f, 0.0f};
    float _tierSpan[rateTiers] = {0.0f, 0.0f, 0.0f};
    int _tierCount[rateTiers] = {0, 0, 0};
    std::vector<dtCrowdAgent*> _tierSlots[rateTiers];
};

}  // namespace platform

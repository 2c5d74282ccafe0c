// One frame (1/60 s) of a crowd of 300 walking agents: through NavWorld (agents as components
// that move their transforms) beside a bare dtCrowd::update on an identical navmesh, which
// steps by NavWorld's rule (steps of NavWorld::crowdStep taken ahead of the frames' time).
// Agents walk back and forth between two points on opposite sides of a field with
// obstacles, so they keep walking for any number of iterations. Both sides do the same work:
// the bare crowd walks to the very goals NavWorld picks (the standing points its agents
// are sent to) and turns round by NavWorld's arrival rule (remaining path length within the
// arrival tolerance, then a halt).
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"

using namespace platform;

namespace {

constexpr int agentCount = 300;
constexpr float stepTime = 1.0f / 60.0f;

struct Box {
    Vector3 pos, size;
    bool blocking;
};
const std::vector<Box>& Level() {
    static const std::vector<Box> boxes = {
        {{0, -0.5f, 0}, {60, 1, 60}, false}, {{0, 1.5f, 0}, {4, 3, 20}, true},
        {{-12, 1.5f, 12}, {6, 3, 3}, true},  {{12, 1.5f, -12}, {6, 3, 3}, true},
        {{-12, 1.5f, -12}, {3, 3, 6}, true}, {{12, 1.5f, 12}, {3, 3, 6}, true},
    };
    return boxes;
}
// Start and end of agent i: a 20 x 15 grid on the left, mirrored on the right.
Vector3 Start(int i) { return {-27.0f + (i % 20) * 1.2f, 0, -20.0f + (i / 20) * 2.6f}; }
Vector3 End(int i) { return {27.0f - (i % 20) * 1.2f, 0, 20.0f - (i / 20) * 2.6f}; }

dtCrowdAgentParams Params() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return p;
}

// The level as scene objects under one parent, navmesh surface included.
void BuildLevel() {
    SceneObject& level = SceneObject::Create("Level");
    level.SetActive(false);
    for (const Box& b : Level()) {
        SceneObject& o = SceneObject::Create("Box");
        o.Transform().SetParent(&level.Transform());
        o.Transform().SetPosition(b.pos);
        NavBox& box = b.blocking ? static_cast<NavBox&>(o.AddComponent<NavMeshObstacleVolume>())
                                 : static_cast<NavBox&>(o.AddComponent<NavGround>());
        box.SetSize(b.size);
    }
    level.AddComponent<NavMeshSurface>();
    level.SetActive(true);
}

// Where NavWorld sends agent i for each leg (0: back to the start, 1: to the end).
std::vector<std::pair<Vector3, Vector3>> NavWorldGoals() {
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildLevel();
    std::vector<std::pair<Vector3, Vector3>> goals;
    for (int i = 0; i < agentCount; ++i) {
        SceneObject& o = SceneObject::Create("Agent");
        o.Transform().SetPosition(Start(i));
        NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
        a.SetDestination(Start(i));
        const Vector3 back = a.Destination();
        a.SetDestination(End(i));
        goals.emplace_back(back, a.Destination());
    }
    return goals;
}

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// NavWorld's arrival test: the path length left along the known corners.
float RemainingDistance(const dtCrowdAgent& ag) {
    const float* target = ag.corridor.getTarget();
    if (ag.ncorners == 0) return Distance(ag.npos, target);
    float d = 0.0f;
    const float* prev = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        d += Distance(prev, &ag.cornerVerts[i * 3]);
        prev = &ag.cornerVerts[i * 3];
    }
    if ((ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) d += Distance(prev, target);
    return d;
}

void BM_BareCrowdUpdate(benchmark::State& state) {
    NavMeshBuilder builder;
    for (const Box& b : Level()) builder.AddBox(glm::mat4(1.0f), b.pos, b.size, b.blocking);
    std::string error;
    NavMeshPtr mesh = builder.Build(NavMeshBuildSettings{}, error);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh.get(), 2048);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(512, NavWorld::maxAgentRadius, mesh.get());
    NavWorld::ConfigureCrowd(*crowd);
    const dtCrowdAgentParams params = Params();
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2};
    struct Goal {
        dtPolyRef ref[2];
        float pos[2][3];
        int leg = 1;
    };
    std::vector<Goal> goals(agentCount);
    const auto standing = NavWorldGoals();
    for (int i = 0; i < agentCount; ++i) {
        const Vector3 s = standing[i].first, e = standing[i].second;
        const float sp[3] = {s.x, s.y, s.z}, ep[3] = {e.x, e.y, e.z};
        query->findNearestPoly(sp, ext, &filter, &goals[i].ref[0], goals[i].pos[0]);
        query->findNearestPoly(ep, ext, &filter, &goals[i].ref[1], goals[i].pos[1]);
        const Vector3 from = Start(i);
        const float fp[3] = {from.x, from.y, from.z};
        dtPolyRef fromRef = 0;
        float at[3];
        query->findNearestPoly(fp, ext, &filter, &fromRef, at);
        const int idx = crowd->addAgent(at, &params);
        crowd->requestMoveTarget(idx, goals[i].ref[1], goals[i].pos[1]);
    }
    float ahead = 0.0f;
    for (auto _ : state) {
        const bool step = ahead < stepTime - 1e-5f;
        if (step) {
            const float span = std::max(NavWorld::crowdStep, stepTime - ahead);
            crowd->update(span, nullptr);
            ahead += span;
        }
        ahead = std::max(0.0f, ahead - stepTime);
        if (!step) continue;
        for (int i = 0; i < agentCount; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING ||
                ag->targetState != DT_CROWDAGENT_TARGET_VALID)
                continue;
            if (RemainingDistance(*ag) > NavMeshAgent::arrivalTolerance) continue;
            // Halt as NavWorld does, then head for the other goal.
            crowd->resetMoveTarget(i);
            dtCrowdAgent* edit = crowd->getEditableAgent(i);
            for (int k = 0; k < 3; ++k) edit->vel[k] = edit->dvel[k] = edit->nvel[k] = 0.0f;
            Goal& g = goals[i];
            g.leg = 1 - g.leg;
            crowd->requestMoveTarget(i, g.ref[g.leg], g.pos[g.leg]);
        }
    }
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

void BM_NavWorldUpdate(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildLevel();
    NavWorld& world = engine.Service<NavWorld>();
    std::vector<NavMeshAgent*> agents;
    std::vector<int> legs(agentCount, 1);
    for (int i = 0; i < agentCount; ++i) {
        SceneObject& o = SceneObject::Create("Agent");
        o.Transform().SetPosition(Start(i));
        NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
        a.SetDestination(End(i));
        agents.push_back(&a);
    }
    for (auto _ : state) {
        world.Update(stepTime);
        for (int i = 0; i < agentCount; ++i)
            if (agents[i]->ReachedDestination()) {
                legs[i] = 1 - legs[i];
                agents[i]->SetDestination(legs[i] ? End(i) : Start(i));
            }
    }
}

}  // namespace

BENCHMARK(BM_BareCrowdUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NavWorldUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();

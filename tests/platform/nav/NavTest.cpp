#include <gtest/gtest.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "tests/platform/nav/WalledFloor.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// The walled floor (WalledFloor.h), agents on it and the engine stepping them.
class NavTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }

    SceneObject& BuildLevel(bool withWall = true) {
        hasWall = withWall;
        return *navtest::BuildWalledFloor(withWall).level;
    }
    NavMeshAgent& MakeAgent(Vector3 pos, const std::string& name = "Agent") {
        SceneObject& o = SceneObject::Create(name);
        o.Transform().SetPosition(pos);
        return o.AddComponent<NavMeshAgent>();
    }
    bool InWall(const Vector3& p) const { return hasWall && std::fabs(p.x) < 6.0f && std::fabs(p.z) < 0.5f; }

    // Steps until every agent has arrived (or the step limit); fails if one walks through the wall.
    int RunUntilArrived(std::initializer_list<NavMeshAgent*> agents, int maxFrames = 1500) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            engine.Tick(0.02f);
            bool all = true;
            for (NavMeshAgent* a : agents) {
                EXPECT_FALSE(InWall(a->Transform().Position()))
                    << a->SceneObject().name << " at frame " << frame;
                all = all && a->ReachedDestination();
            }
            if (all) return frame;
        }
        return -1;
    }

    Engine engine;
    bool hasWall = false;
};

TEST_F(NavTest, AgentsWalkRoundTheObstacleToTheirDestinations) {
    BuildLevel();
    ASSERT_TRUE(engine.Service<NavWorld>().HasNavMesh());
    // Two agents cross paths through the same gap-free wall, from opposite sides.
    NavMeshAgent& a = MakeAgent({0, 0, -6}, "A");
    NavMeshAgent& b = MakeAgent({1, 0, 6}, "B");
    ASSERT_TRUE(a.SetDestination({0, 0, 6}));
    ASSERT_TRUE(b.SetDestination({1, 0, -6}));
    EXPECT_FALSE(a.ReachedDestination());  // path still being planned

    engine.Tick(0.02f);
    engine.Tick(0.02f);
    // The path goes round the wall, so it is much longer than the straight 12 units.
    EXPECT_GT(a.RemainingDistance(), 14.0f);

    ASSERT_GE(RunUntilArrived({&a, &b}), 0);
    EXPECT_LT(glm::length(a.Transform().Position() - Vector3(0, 0, 6)), 0.2f);
    EXPECT_LT(glm::length(b.Transform().Position() - Vector3(1, 0, -6)), 0.2f);
    EXPECT_NEAR(a.Transform().Position().y, 0.0f, 0.2f);
    EXPECT_LE(a.RemainingDistance(), NavMeshAgent::arrivalTolerance);

    // Arrived agents stay put.
    const Vector3 rest = a.Transform().Position();
    for (int i = 0; i < 50; ++i) engine.Tick(0.02f);
    EXPECT_LT(glm::length(a.Transform().Position() - rest), 0.05f);
}

TEST_F(NavTest, StoppedFlagHaltsAndClearingItWalksOn) {
    BuildLevel();
    NavMeshAgent& a = MakeAgent({-8, 0, -8});
    a.SetDestination({8, 0, -8});
    for (int i = 0; i < 50; ++i) engine.Tick(0.02f);
    const float walked = a.Transform().Position().x + 8.0f;
    EXPECT_GT(walked, 1.0f);

    a.SetStopped(true);
    const Vector3 halted = a.Transform().Position();
    for (int i = 0; i < 100; ++i) engine.Tick(0.02f);
    EXPECT_LT(glm::length(a.Transform().Position() - halted), 1e-3f);
    EXPECT_FALSE(a.ReachedDestination());
    EXPECT_TRUE(a.HasDestination());

    a.SetStopped(false);
    ASSERT_GE(RunUntilArrived({&a}), 0);
    EXPECT_NEAR(a.Transform().Position().x, 8.0f, 0.2f);
}

TEST_F(NavTest, StoppingDistanceEndsTheWalkEarly) {
    BuildLevel(false);
    NavMeshAgent& a = MakeAgent({-8, 0, 0});
    a.SetStoppingDistance(3.0f);
    a.SetDestination({8, 0, 0});
    ASSERT_GE(RunUntilArrived({&a}), 0);
    EXPECT_NEAR(a.Transform().Position().x, 5.0f, 0.5f);
}

TEST_F(NavTest, DestinationOffTheMeshWalksToTheNearestPoint) {
    BuildLevel();
    NavMeshAgent& a = MakeAgent({0, 0, -6});
    ASSERT_TRUE(a.SetDestination({40, 3, -6}));  // far beyond the floor's +X edge
    // The nearest point where the agent (radius 0.5) can stand, just inside the floor's edge.
    EXPECT_GT(a.Destination().x, 8.5f);
    EXPECT_LE(a.Destination().x, 10.0f);
    EXPECT_NEAR(a.Destination().z, -6.0f, 1.0f);
    ASSERT_GE(RunUntilArrived({&a}), 0);
    EXPECT_GT(a.Transform().Position().x, 8.4f);
}

TEST_F(NavTest, MovedTransformTeleportsTheAgent) {
    BuildLevel();
    NavMeshAgent& a = MakeAgent({-8, 0, -8});
    a.SetDestination({-8, 0, -2});
    engine.Tick(0.02f);
    a.Transform().SetPosition({8, 0, -8});  // e.g. a pool re-spawning it elsewhere
    engine.Tick(0.02f);
    EXPECT_NEAR(a.Transform().Position().x, 8.0f, 0.3f);
    ASSERT_GE(RunUntilArrived({&a}), 0);
    EXPECT_NEAR(a.Transform().Position().x, -8.0f, 0.2f);
}

TEST_F(NavTest, AgentsWaitForANavMeshAndLoseItWithTheLevel) {
    NavMeshAgent& a = MakeAgent({0, 0, -6});
    EXPECT_FALSE(a.SetDestination({0, 0, 6}));
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    EXPECT_EQ(a.Transform().Position(), Vector3(0, 0, -6));

    // The level arrives: the kept destination is used.
    SceneObject& level = BuildLevel();
    ASSERT_GE(RunUntilArrived({&a}), 0);

    // Unloading the level drops the mesh: agents stand still, nothing crashes.
    a.SetDestination({0, 0, -6});
    SceneObject::Destroy(&level);
    engine.Tick(0.02f);
    EXPECT_FALSE(engine.Service<NavWorld>().HasNavMesh());
    const Vector3 p = a.Transform().Position();
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    EXPECT_EQ(a.Transform().Position(), p);
}

TEST_F(NavTest, CrowdGrowsBeyondItsFirstCapacityAndLogsBadBuilds) {
    BuildLevel(false);
    NavWorld& world = engine.Service<NavWorld>();
    const int first = world.CrowdCapacity();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < first + 10; ++i)
        agents.push_back(&MakeAgent({-9.0f + (i % 19), 0, -9.0f + (i / 19) * 1.2f}));
    EXPECT_GT(world.CrowdCapacity(), first);
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->IsOnNavMesh());

    LogCapture log;
    SceneObject& empty = SceneObject::Create("Empty");
    empty.AddComponent<NavMeshSurface>();
    EXPECT_TRUE(log.Contains("NavMeshSurface 'Empty': navmesh not built (no ground)", LogLevel::Error));
    EXPECT_TRUE(world.HasNavMesh());  // the level's mesh stays in use
}

struct FarTargetCase {
    const char* name;
    Vector3 target;
    bool accepted;        // SetDestination's result
    const char* warning;  // nullptr: none
};

// gtest would print the case's raw bytes, padding included (read uninitialised, says valgrind).
void PrintTo(const FarTargetCase& c, std::ostream* os) { *os << c.name; }

class FarTargetTest : public NavTest, public ::testing::WithParamInterface<FarTargetCase> {};

// However far the request, the query searches no more than the mesh and its margin, so it ends
// at once; a far or non-finite one is warned about once, naming the agent.
TEST_P(FarTargetTest, IsBoundedAndWarnedAboutOnce) {
    const FarTargetCase& c = GetParam();
    BuildLevel();
    NavMeshAgent& a = MakeAgent({0, 0, -6}, "Runner");
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.SetDestination(c.target), c.accepted);
    if (c.accepted) {
        EXPECT_LE(std::fabs(a.Destination().x), 10.0f);
        EXPECT_LE(std::fabs(a.Destination().z), 10.0f);
    }
    if (c.warning == nullptr) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, std::string("NavMeshAgent 'Runner': destination ") + c.warning);
    }
    // A good destination ends the run of bad ones: the next bad one is warned about again.
    ASSERT_TRUE(a.SetDestination({0, 0, 6}));
    a.SetDestination(c.target);
    EXPECT_EQ(log.Lines().size(), c.warning == nullptr ? 0u : 2u);
}

constexpr const char* far = "lies far outside the navmesh; the nearest point on it is used";
constexpr const char* notFinite = "is not a finite point; it is ignored";

INSTANTIATE_TEST_SUITE_P(Targets, FarTargetTest,
                         ::testing::Values(FarTargetCase{"WithinTheMargin", {40, 3, -6}, true, nullptr},
                                           FarTargetCase{"HighAbove", {0, 1e10f, 0}, true, far},
                                           FarTargetCase{"FarSideways", {9e18f, 0, -9e18f}, true, far},
                                           FarTargetCase{"Infinite", {INFINITY, 0, 0}, false, notFinite},
                                           FarTargetCase{"NotANumber", {0, NAN, 0}, false, notFinite}),
                         testsupport::CaseName());

struct FrameRateCase {
    const char* name;
    float frameTime;
};
void PrintTo(const FrameRateCase& c, std::ostream* os) { *os << c.name; }

class FrameRateTest : public NavTest, public ::testing::WithParamInterface<FrameRateCase> {};

// The crowd steers at its own rate; whatever the frame rate, an agent walking at full speed is
// shown moving every frame by its speed times the frame time (no standing frames, no jumps),
// and it arrives at the same time and place.
TEST_P(FrameRateTest, AgentsMoveSmoothlyAndArriveOnTime) {
    const float dt = GetParam().frameTime;
    BuildLevel(false);
    NavMeshAgent& a = MakeAgent({-8, 0, -4});
    ASSERT_TRUE(a.SetDestination({8, 0, -4}));
    const float speed = a.Speed();
    float x = a.Transform().Position().x;
    int frame = 0, cruising = 0;
    for (; frame < 2000 && !a.ReachedDestination(); ++frame) {
        engine.Tick(dt);
        const float next = a.Transform().Position().x;
        if (x > -5.0f && next < 5.0f) {  // past the speed-up, before the slow-down
            ++cruising;
            EXPECT_NEAR(next - x, speed * dt, 0.1f * speed * dt) << "frame " << frame;
        }
        x = next;
    }
    EXPECT_GT(cruising, 0);
    ASSERT_TRUE(a.ReachedDestination());
    EXPECT_NEAR(a.Transform().Position().x, 8.0f, 0.2f);
    // 16 m at full speed, plus the speed-up and the slow-down; a step or frame either way.
    const float arrival = static_cast<float>(frame) * dt;
    EXPECT_GT(arrival, 16.0f / speed);
    EXPECT_LT(arrival, 16.0f / speed + 1.0f + dt);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         ::testing::Values(FrameRateCase{"At144Hz", 1.0f / 144.0f},
                                           FrameRateCase{"At60Hz", 1.0f / 60.0f},
                                           FrameRateCase{"At50Hz", 0.02f},
                                           FrameRateCase{"At20HzSlowerThanTheCrowd", 0.05f},
                                           FrameRateCase{"At8HzHitching", 0.125f}),
                         testsupport::CaseName());

TEST_F(NavTest, ABoxFarAwayFailsTheBuildInsteadOfGrowingTheMesh) {
    LogCapture log;
    SceneObject& level = SceneObject::Create("FarLevel");
    level.SetActive(false);
    SceneObject& floor = SceneObject::Create("Floor");
    floor.Transform().SetParent(&level.Transform());
    floor.AddComponent<NavGround>().SetSize({20, 1, 20});
    SceneObject& far = SceneObject::Create("Far");
    far.Transform().SetParent(&level.Transform());
    far.Transform().SetPosition({4e5f, 0, 0});
    far.AddComponent<NavGround>().SetSize({1, 1, 1});
    level.AddComponent<NavMeshSurface>();
    level.SetActive(true);
    EXPECT_FALSE(engine.Service<NavWorld>().HasNavMesh());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.rfind("NavMeshSurface 'FarLevel': navmesh not built (the boxes span ", 0),
              0u)
        << log.Lines()[0].text;
}

}  // namespace

namespace {

// Crowd cost control: which avoidance and path settings an agent walks with, by the size of
// the crowd, its distance from the focus and its own avoidance quality.
struct CostCase {
    std::string name;
    int crowd;       // agents in all, the probe included
    bool focus;      // a focus at the origin
    float distance;  // the probe's distance from the origin along x
    NavMeshAgent::AvoidanceQuality own;
    int avoidanceType;         // the crowd's parameter set the probe steers with
    bool avoids;               // obstacle avoidance on
    bool shortensPath;         // path optimisation on
    bool farAvoidance = true;  // the probe's kind avoids in the slower rate tiers too
};
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

// A level of one open floor, 100 m square, its top at y = 0 round the origin.
void BuildOpenField() {
    SceneObject& level = SceneObject::Create("Level");
    level.SetActive(false);
    SceneObject& floor = SceneObject::Create("Floor");
    floor.Transform().SetParent(&level.Transform());
    floor.Transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<NavGround>().SetSize({100, 1, 100});
    level.AddComponent<NavMeshSurface>();
    level.SetActive(true);
}

// Agents standing in rows round the origin, 1.25 m apart.
void AddFillers(int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject& o = SceneObject::Create("Filler");
        o.Transform().SetPosition({-10.0f + (i % 16) * 1.25f, 0, -10.0f + (i / 16) * 1.25f});
        o.AddComponent<NavMeshAgent>();
    }
}

class NavCostTest : public ::testing::TestWithParam<CostCase> {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void BuildField() { BuildOpenField(); }
    const dtCrowdAgentParams& ParamsOf(const NavMeshAgent& a) {
        dtCrowd& crowd = *engine.Service<NavWorld>().Crowd();
        for (int i = 0; i < crowd.getAgentCount(); ++i)
            if (crowd.getAgent(i)->active && crowd.getAgent(i)->params.userData == &a)
                return crowd.getAgent(i)->params;
        ADD_FAILURE() << "the agent is not in the crowd";
        return crowd.getAgent(0)->params;
    }
    Engine engine;
};

TEST_P(NavCostTest, AgentsSteerByKindDistanceAndCrowdSize) {
    const CostCase& c = GetParam();
    BuildField();
    NavWorld& world = engine.Service<NavWorld>();
    if (c.focus) world.SetFocus({0, 0, 0});
    AddFillers(c.crowd - 1);  // the rest of the crowd, round the origin
    SceneObject& probeObject = SceneObject::Create("Probe");
    probeObject.Transform().SetPosition({c.distance, 0, 22});
    NavMeshAgent& probe = probeObject.AddComponent<NavMeshAgent>();
    probe.SetAvoidanceQuality(c.own);
    probe.SetFarAvoidance(c.farAvoidance);
    engine.Tick(0.02f);
    ASSERT_EQ(world.AgentCount(), c.crowd);

    const auto check = [&](int type, bool avoids, bool shortens, const char* when) {
        const dtCrowdAgentParams& p = ParamsOf(probe);
        EXPECT_EQ(p.obstacleAvoidanceType, type) << when;
        EXPECT_EQ((p.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0, avoids) << when;
        EXPECT_EQ((p.updateFlags & DT_CROWD_OPTIMIZE_TOPO) != 0, shortens) << when;
        EXPECT_EQ((p.updateFlags & DT_CROWD_OPTIMIZE_VIS) != 0, shortens) << when;
        EXPECT_NE(p.updateFlags & DT_CROWD_SEPARATION, 0) << when << ": agents always keep apart";
        const bool large = c.crowd > NavWorld::largeCrowd && c.focus;
        EXPECT_FLOAT_EQ(p.collisionQueryRange,
                        probe.Radius() * (large ? NavWorld::largeCrowdQueryRadii : NavWorld::queryRadii))
            << when;
    };
    check(c.avoidanceType, c.avoids, c.shortensPath, "placed");

    // Brought next to the focus, it steers with its own quality again.
    probeObject.Transform().SetPosition({0, 0, 2});
    engine.Tick(0.02f);
    const int own = static_cast<int>(c.own);
    check(std::min(own, 2), own != 3, true, "near the focus");
}

// The probe stands at x = distance, z = 22: 22 m from the focus at x = 0, 37 m at x = 30.
INSTANTIATE_TEST_SUITE_P(
    Crowds, NavCostTest,
    ::testing::Values(CostCase{"SmallCrowdFarKeepsFullQuality", 50, true, 30,
                               NavMeshAgent::AvoidanceQuality::High, 0, true, true},
                      CostCase{"LargeCrowdWithoutFocusKeepsFullQuality", 210, false, 30,
                               NavMeshAgent::AvoidanceQuality::High, 0, true, true},
                      CostCase{"LargeCrowdMiddleRangeSteersAtMedium", 210, true, 0,
                               NavMeshAgent::AvoidanceQuality::High, 1, true, true},
                      CostCase{"LargeCrowdFarSteersLowOnACheapPath", 210, true, 30,
                               NavMeshAgent::AvoidanceQuality::High, 2, true, false},
                      CostCase{"OwnLowQualityHoldsInTheMiddleRange", 210, true, 0,
                               NavMeshAgent::AvoidanceQuality::Low, 2, true, true},
                      CostCase{"NoAvoidanceKindNeverAvoids", 210, true, 30,
                               NavMeshAgent::AvoidanceQuality::None, 2, false, false},
                      CostCase{"NoAvoidanceKindInSmallCrowd", 20, true, 0,
                               NavMeshAgent::AvoidanceQuality::None, 2, false, true},
                      // Kinds without far avoidance: separation only in the slower tiers.
                      CostCase{"NoFarAvoidanceMiddleRangeSeparatesOnly", 210, true, 0,
                               NavMeshAgent::AvoidanceQuality::High, 1, false, true, false},
                      CostCase{"NoFarAvoidanceFarSeparatesOnly", 210, true, 30,
                               NavMeshAgent::AvoidanceQuality::High, 2, false, false, false},
                      CostCase{"NoFarAvoidanceInSmallCrowdAvoids", 50, true, 30,
                               NavMeshAgent::AvoidanceQuality::High, 0, true, true, false}),
    testsupport::CaseName());

// How often the crowd steers, by its size and whether all avoid: a walker's crowd position
// changes once per step.
struct StepRateCase {
    std::string name;
    int crowd;  // agents in all, the walker included
    int stepsPerSecond;
    NavMeshAgent::AvoidanceQuality walker = NavMeshAgent::AvoidanceQuality::High;
    bool walkerAvoids = true;  // the walker's obstacle avoidance
    bool focus = false;        // a focus at the origin
    float walkerZ = 20;        // the line the walker walks along, from x = -20 to x = 20
};
void PrintTo(const StepRateCase& c, std::ostream* os) { *os << c.name; }
class NavStepRateTest : public ::testing::TestWithParam<StepRateCase> {};

TEST_P(NavStepRateTest, TheCrowdSteersAtTheRateOfItsAgents) {
    const StepRateCase& c = GetParam();
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildOpenField();
    NavWorld& world = engine.Service<NavWorld>();
    if (c.focus) world.SetFocus({0, 0, 0});
    AddFillers(c.crowd - 1);
    SceneObject& walkerObject = SceneObject::Create("Walker");
    walkerObject.Transform().SetPosition({-20, 0, c.walkerZ});
    NavMeshAgent& walker = walkerObject.AddComponent<NavMeshAgent>();
    walker.SetAvoidanceQuality(c.walker);
    walker.SetObstacleAvoidance(c.walkerAvoids);
    engine.Tick(0.01f);
    ASSERT_EQ(world.AgentCount(), c.crowd);
    ASSERT_TRUE(walker.SetDestination({20, 0, c.walkerZ}));
    const auto crowdPosition = [&] {
        for (int i = 0; i < world.Crowd()->getAgentCount(); ++i)
            if (const dtCrowdAgent* ag = world.Crowd()->getAgent(i);
                ag->active && ag->params.userData == &walker)
                return Vector3(ag->npos[0], ag->npos[1], ag->npos[2]);
        ADD_FAILURE() << "the walker is not in the crowd";
        return Vector3(0.0f);
    };
    for (int frame = 0; frame < 50; ++frame) engine.Tick(0.01f);  // under way
    Vector3 last = crowdPosition();
    int steps = 0, shownMoves = 0;
    Vector3 shown = walkerObject.Transform().Position();
    for (int frame = 0; frame < 100; ++frame) {  // one second
        engine.Tick(0.01f);
        const Vector3 now = crowdPosition();
        steps += now != last ? 1 : 0;
        last = now;
        shownMoves += walkerObject.Transform().Position() != shown ? 1 : 0;
        shown = walkerObject.Transform().Position();
    }
    EXPECT_NEAR(steps, c.stepsPerSecond, 1);
    EXPECT_EQ(shownMoves, 100) << "the walker is shown moving every frame, between the steps too";
    EXPECT_FALSE(walker.ReachedDestination());
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, NavStepRateTest,
    ::testing::Values(StepRateCase{"AloneAt30PerSecond", 1, 30},
                      StepRateCase{"FewAt30PerSecond", NavWorld::fewAgents, 30},
                      StepRateCase{"MoreAt40PerSecond", NavWorld::fewAgents + 1, 40},
                      StepRateCase{"FewWithOneNotAvoidingAt40PerSecond", 10, 40,
                                   NavMeshAgent::AvoidanceQuality::High, false},
                      StepRateCase{"FewWithOneOfNoAvoidanceQualityAt40PerSecond", 10, 40,
                                   NavMeshAgent::AvoidanceQuality::None, true},
                      StepRateCase{"FewAtLowQualityAt30PerSecond", 10, 30,
                                   NavMeshAgent::AvoidanceQuality::Low, true},
                      StepRateCase{"LargeAt40PerSecond", NavWorld::largeCrowd + 1, 40},
                      // 20-23 m from the focus: between the half- and the quarter-rate ranges.
                      StepRateCase{"LargeBeyondHalfRateRangeAt20PerSecond", NavWorld::largeCrowd + 1, 20,
                                   NavMeshAgent::AvoidanceQuality::High, true, true, 12},
                      StepRateCase{"LargeBeyondQuarterRateRangeAt10PerSecond", NavWorld::largeCrowd + 1, 10,
                                   NavMeshAgent::AvoidanceQuality::High, true, true, 40},
                      StepRateCase{"FewFarFromTheFocusAt30PerSecond", 10, 30,
                                   NavMeshAgent::AvoidanceQuality::High, true, true, 40}),
    testsupport::CaseName());

// Rate tiers of far agents: a walker crosses the open field along z = pathZ, from x = -40 to
// x = 40, past a focus at the origin (and the crowd round it). It joins every second step beyond
// halfRateRange and every fourth beyond quarterRateRange, returns to the faster tier within
// nearRange and farRange, and keeps its tier in the gaps between; whatever its tier, it walks at
// its own speed and arrives where it was sent.
struct RateTierCase {
    std::string name;
    int crowd;  // agents in all, the walker included
    bool focus;
    float pathZ;               // the walker's closest distance to the origin
    int startStride;           // the steps it first takes one of
    int switches;              // changes of its tier on the way
    bool farAvoidance = true;  // the walker's kind avoids in the slower rate tiers too
};
void PrintTo(const RateTierCase& c, std::ostream* os) { *os << c.name; }
class NavRateTierTest : public ::testing::TestWithParam<RateTierCase> {};

TEST_P(NavRateTierTest, FarAgentsSteerLessOftenWithHysteresis) {
    const RateTierCase& c = GetParam();
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildOpenField();
    NavWorld& world = engine.Service<NavWorld>();
    if (c.focus) world.SetFocus({0, 0, 0});
    AddFillers(c.crowd - 1);  // within 14 m of the origin, below the walker's path
    SceneObject& walkerObject = SceneObject::Create("Walker");
    walkerObject.Transform().SetPosition({-40, 0, c.pathZ});
    NavMeshAgent& walker = walkerObject.AddComponent<NavMeshAgent>();
    walker.SetFarAvoidance(c.farAvoidance);
    engine.Tick(0.02f);
    ASSERT_EQ(world.AgentCount(), c.crowd);
    const Vector3 goal(40, 0, c.pathZ);
    ASSERT_TRUE(walker.SetDestination(goal));
    // The steps the walker takes one of, read from the speed the crowd was given for it.
    const auto paramsOf = [&]() -> const dtCrowdAgentParams* {
        for (int i = 0; i < world.Crowd()->getAgentCount(); ++i)
            if (const dtCrowdAgent* ag = world.Crowd()->getAgent(i);
                ag->active && ag->params.userData == &walker)
                return &ag->params;
        ADD_FAILURE() << "the walker is not in the crowd";
        return nullptr;
    };
    const auto stride = [&] {
        const dtCrowdAgentParams* p = paramsOf();
        return p != nullptr ? static_cast<int>(std::lround(p->maxSpeed / walker.Speed())) : 0;
    };
    // Whether the crowd steers the walker with avoidance: always in the full-rate tier, and in
    // the slower ones only if its kind says so (its settings change with its tier).
    int wrongAvoidance = 0;
    const auto checkAvoidance = [&](int strideNow, float x) {
        const dtCrowdAgentParams* p = paramsOf();
        const bool avoids = p != nullptr && (p->updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
        if (avoids != (strideNow == 1 || c.farAvoidance) && wrongAvoidance++ == 0)
            ADD_FAILURE() << "avoidance " << (avoids ? "on" : "off") << " every " << strideNow
                          << " steps, at x = " << x;
    };
    const auto enterRange = [](int s) {
        return s == 2 ? NavWorld::halfRateRange : NavWorld::quarterRateRange;
    };
    const auto leaveRange = [](int s) { return s == 2 ? NavWorld::nearRange : NavWorld::farRange; };
    int was = stride();
    EXPECT_EQ(was, c.startStride);
    int switches = 0, frames = 0;
    float fastest = 0.0f;
    for (; frames < 1500 && !walker.ReachedDestination(); ++frames) {
        engine.Tick(0.02f);
        const Vector3 p = walkerObject.Transform().Position();
        const float d = std::hypot(p.x, p.z);
        const int now = stride();
        if (now != was) {
            ++switches;
            // One tier at a time, at a step both tiers join: at most 0.4 m late at 3.5 m/s.
            if (now == was * 2) {
                EXPECT_GT(d, enterRange(now)) << "slowed down too close, at x = " << p.x;
                EXPECT_LT(d, enterRange(now) + 0.4f) << "slowed down late, at x = " << p.x;
            } else if (now * 2 == was) {
                EXPECT_LT(d, leaveRange(was)) << "sped up too far out, at x = " << p.x;
                EXPECT_GT(d, leaveRange(was) - 0.4f) << "sped up late, at x = " << p.x;
            } else {
                ADD_FAILURE() << "went from every " << was << " steps to every " << now << " at x = " << p.x;
            }
        }
        checkAvoidance(now, p.x);
        was = now;
        fastest = std::max(fastest, glm::length(walker.Velocity()));
    }
    EXPECT_EQ(wrongAvoidance, 0);
    EXPECT_EQ(switches, c.switches);
    ASSERT_TRUE(walker.ReachedDestination()) << "still walking at " << walkerObject.Transform().Position().x;
    EXPECT_LT(glm::length(walkerObject.Transform().Position() - goal), 0.3f);
    // 80 m at 3.5 m/s, with the start and the slowing down at the end: 23-25 s in any tier.
    EXPECT_GT(frames * 0.02f, 80.0f / walker.Speed());
    EXPECT_LT(frames * 0.02f, 80.0f / walker.Speed() + 2.0f);
    EXPECT_LE(fastest, walker.Speed() + 1e-3f) << "the velocity reported is the walker's own";
    EXPECT_GT(fastest, walker.Speed() * 0.9f);
}

// The walker starts 41 m from the focus at z = 10 and 16, 47 m in the quarter-rate gap.
INSTANTIATE_TEST_SUITE_P(
    Crowds, NavRateTierTest,
    ::testing::Values(
        RateTierCase{"LargeCrowdPassingCloseSlowsDownTwiceEachWay", NavWorld::largeCrowd + 1, true, 10, 4, 4},
        RateTierCase{"LargeCrowdPassingThroughTheHalfRateGap", NavWorld::largeCrowd + 1, true, 16, 4, 2},
        RateTierCase{"LargeCrowdPassingThroughTheQuarterRateGap", NavWorld::largeCrowd + 1, true,
                     (NavWorld::farRange + NavWorld::quarterRateRange) / 2, 4, 0},
        RateTierCase{"SmallCrowdTakesEveryStep", 40, true, 10, 1, 0},
        RateTierCase{"LargeCrowdWithoutFocusTakesEveryStep", NavWorld::largeCrowd + 1, false, 10, 1, 0},
        // Separation alone in the slower tiers: it avoids again while it passes close, and
        // arrives far out as well.
        RateTierCase{"NoFarAvoidancePassingCloseAvoidsOnlyNearTheFocus", NavWorld::largeCrowd + 1, true, 10,
                     4, 4, false}),
    testsupport::CaseName());

TEST(NavReserveTest, ReserveGrowsTheCrowdAheadOfAWave) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SceneObject& level = SceneObject::Create("Level");
    level.SetActive(false);
    level.AddComponent<NavGround>().SetSize({20, 1, 20});
    level.AddComponent<NavMeshSurface>();
    NavWorld& world = engine.Service<NavWorld>();
    world.Reserve(1000);  // before the navmesh: kept for when it comes
    level.SetActive(true);
    EXPECT_GE(world.CrowdCapacity(), 1000);
    world.Reserve(3000);
    EXPECT_GE(world.CrowdCapacity(), 3000);
    const int capacity = world.CrowdCapacity();
    world.Reserve(10);
    EXPECT_EQ(world.CrowdCapacity(), capacity) << "the crowd never shrinks";
}

// Steering reads only what the crowd computed: two runs of the same crossing, with the stack
// beneath the frame filled differently before every step, end with the agents in exactly the
// same places at every avoidance quality. (Detour writes the last direction of an even number of
// sample divisions to the wrong slot and then reads the slot it skipped.)
__attribute__((noinline)) void FillStack(unsigned char byte) {
    volatile unsigned char scratch[64 * 1024];
    for (std::size_t i = 0; i < sizeof scratch; ++i) scratch[i] = byte;
}

struct SteeringCase {
    const char* name;
    NavMeshAgent::AvoidanceQuality quality;
};
void PrintTo(const SteeringCase& c, std::ostream* os) { *os << c.name; }
class NavSteeringTest : public ::testing::TestWithParam<SteeringCase> {};

TEST_P(NavSteeringTest, DependsOnNothingButTheCrowd) {
    Log::SetConsoleEnabled(false);
    const auto cross = [](unsigned char fill) {
        Engine engine;
        SceneObject& level = SceneObject::Create("Level");
        level.SetActive(false);
        level.AddComponent<NavGround>().SetSize({30, 1, 30});
        level.AddComponent<NavMeshSurface>();
        level.SetActive(true);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 8; ++i) {  // two lines of four walking through each other
            SceneObject& o = SceneObject::Create("Agent");
            const float side = i < 4 ? -1.0f : 1.0f;
            o.Transform().SetPosition({-3.0f + 2.0f * (i % 4), 0, 8.0f * side});
            NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
            a.SetAvoidanceQuality(GetParam().quality);
            agents.push_back(&a);
        }
        engine.Tick(0.02f);
        for (int i = 0; i < 8; ++i) {
            const Vector3 p = agents[i]->Transform().Position();
            agents[i]->SetDestination({p.x + 0.5f, 0, -p.z});
        }
        for (int frame = 0; frame < 200; ++frame) {
            FillStack(fill);
            engine.Tick(0.02f);
        }
        std::vector<Vector3> out;
        for (NavMeshAgent* a : agents) out.push_back(a->Transform().Position());
        return out;
    };
    const std::vector<Vector3> zeros = cross(0x00), ones = cross(0x3f);
    for (std::size_t i = 0; i < zeros.size(); ++i) {
        EXPECT_EQ(zeros[i].x, ones[i].x) << "agent " << i;
        EXPECT_EQ(zeros[i].z, ones[i].z) << "agent " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, NavSteeringTest,
                         ::testing::Values(SteeringCase{"High", NavMeshAgent::AvoidanceQuality::High},
                                           SteeringCase{"Medium", NavMeshAgent::AvoidanceQuality::Medium},
                                           SteeringCase{"Low", NavMeshAgent::AvoidanceQuality::Low}),
                         testsupport::CaseName());

}  // namespace

/*
 * Drives emitters through hand-picked frame lengths and checks which targets they hit and when.
 * The fixture joins a recorder to the hit event of the targets it makes, so a test ticks the
 * engine and then reads the collected names. Range, layer mask, enabled state and the timer decide
 * whether a hit is recorded. Two tests also read the target registry, which must drop targets that
 * are disabled, inactive or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/targeting/HitEventEmitter.h"
#include "platform/targeting/HitTarget.h"
#include "platform/targeting/HitTargetRegistry.h"

using namespace platform;

namespace {

constexpr int playerLayer = 8;
constexpr int enemyLayer = 9;

class TargetingTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }

    HitTarget& MakeTarget(const std::string& name, Vector3 pos, int layer = playerLayer) {
        SceneObject& o = SceneObject::Create(name);
        o.layer = layer;
        o.Transform().SetPosition(pos);
        auto& t = o.AddComponent<HitTarget>();
        // The listener runs long after this call returns, so it keeps its own copy of name, which
        // is a reference here.
        t.onHit.Join([this, name](const std::vector<EventInfo>& events, const HitRecord& record) {
            hits.push_back(name);
            lastEvents = events;
            lastRecord = record;
        });
        return t;
    }
    // The mask holds one bit per layer: 1u << 8 is 256 and matches layer 8, while layer 9 would
    // need 512. The emitter keeps its default position, so distances are measured from there.
    HitEventEmitter& MakeEmitter(float interval, float range, std::uint32_t mask = 1u << playerLayer) {
        SceneObject& o = SceneObject::Create("Emitter");
        auto& e = o.AddComponent<HitEventEmitter>();
        e.SetFireInterval(interval);
        e.SetRange(range);
        e.SetTargetLayers(mask);
        e.SetEventInfos({{"Dmg", 10.0f}, {"Slow", 0.5f}});
        return e;
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(hits.begin(), hits.end(), name));
    }

    Engine engine;
    std::vector<std::string> hits;
    std::vector<EventInfo> lastEvents;
    HitRecord lastRecord;
};

TEST_F(TargetingTest, HitsEveryTargetInRangeOncePerInterval) {
    HitTarget& near = MakeTarget("Near", {1, 0, 0});
    MakeTarget("Edge", {0, 0, 2});  // exactly at the range
    MakeTarget("Far", {0, 0, 2.5f});
    MakeTarget("OtherLayer", {0.5f, 0, 0}, enemyLayer);
    HitEventEmitter& emitter = MakeEmitter(0.5f, 2.0f);

    // 0.1 s frames: volleys at 0.5, 1.0 and 1.5 s of game time.
    for (int i = 0; i < 4; ++i) engine.Tick(0.1f);
    // Four frames make 0.4 s, short of the 0.5 s interval; the fifth completes it.
    EXPECT_TRUE(hits.empty());
    engine.Tick(0.1f);
    EXPECT_EQ(Count("Near"), 1);
    EXPECT_EQ(Count("Edge"), 1);
    EXPECT_EQ(Count("Far"), 0);
    EXPECT_EQ(Count("OtherLayer"), 0);
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    EXPECT_EQ(Count("Near"), 3);
    EXPECT_EQ(Count("Edge"), 3);

    const std::vector<EventInfo> expected{{"Dmg", 10.0f}, {"Slow", 0.5f}};
    EXPECT_EQ(lastEvents, expected);
    EXPECT_EQ(lastRecord.emitter, &emitter);
    (void)near;
}

TEST_F(TargetingTest, OnlyLiveTargetsAndEnabledEmittersTakePart) {
    HitTarget& a = MakeTarget("A", {1, 0, 0});
    HitTarget& b = MakeTarget("B", {0, 1, 0});
    HitEventEmitter& emitter = MakeEmitter(0.2f, 5.0f);

    a.SetEnabled(false);
    b.SceneObject().SetActive(false);
    // Read before a tick, so both ways of switching a target off must reach the registry at once.
    EXPECT_TRUE(engine.Service<HitTargetRegistry>().Targets().empty());
    engine.Tick(0.2f);
    EXPECT_TRUE(hits.empty());

    // A stays disabled from here on, so B alone can be hit.
    b.SceneObject().SetActive(true);
    engine.Tick(0.2f);
    EXPECT_EQ(Count("B"), 1);

    // A disabled emitter fires nothing; re-enabled, it counts a full interval again.
    emitter.SetEnabled(false);
    engine.Tick(0.2f);
    EXPECT_EQ(Count("B"), 1);
    emitter.SetEnabled(true);
    engine.Tick(0.1f);
    EXPECT_EQ(Count("B"), 1);
    engine.Tick(0.1f);
    EXPECT_EQ(Count("B"), 2);

    // A destroyed target leaves the registry.
    SceneObject::Destroy(&b.SceneObject());
    engine.Tick(0.2f);
    EXPECT_EQ(Count("B"), 2);
    EXPECT_TRUE(engine.Service<HitTargetRegistry>().Targets().empty());
}

TEST_F(TargetingTest, ListenerMayDisableOtherTargetsDuringVolley) {
    HitTarget& a = MakeTarget("A", {1, 0, 0});
    HitTarget& b = MakeTarget("B", {2, 0, 0});
    MakeTarget("C", {3, 0, 0});
    // Whichever of A and B is hit first switches the other off.
    a.onHit.Join([&](const std::vector<EventInfo>&, const HitRecord&) { b.SetEnabled(false); });
    b.onHit.Join([&](const std::vector<EventInfo>&, const HitRecord&) { a.SetEnabled(false); });
    MakeEmitter(0.5f, 10.0f);
    engine.Tick(0.5f);
    // The sum holds whichever target the volley visits first; a volley that ignored the change
    // would give 2.
    EXPECT_EQ(Count("A") + Count("B"), 1);
    EXPECT_EQ(Count("C"), 1);
    // C and the one survivor of A and B remain.
    EXPECT_EQ(engine.Service<HitTargetRegistry>().Targets().size(), 2u);
}

TEST_F(TargetingTest, LongFrameFiresOnceAndKeepsRemainder) {
    MakeTarget("A", {0, 0, 0});
    MakeEmitter(0.3f, 1.0f);
    engine.Tick(1.0f);  // 3.33 intervals: one volley, 0.1 s carried over
    EXPECT_EQ(Count("A"), 1);
    // 0.1 + 0.19 is 0.29 s, just under 0.3; the next 0.02 makes 0.31 and fires. Dropping the
    // remainder would leave 0.21 and no second hit.
    engine.Tick(0.19f);
    EXPECT_EQ(Count("A"), 1);
    engine.Tick(0.02f);
    EXPECT_EQ(Count("A"), 2);
}

}  // namespace

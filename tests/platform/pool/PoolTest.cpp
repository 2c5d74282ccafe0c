/*
 * Drives pools through an engine with a fake instantiator, so no template files are needed and
 * each new instance can be counted. The instantiator builds a root and a child that both write
 * their lifecycle steps to one shared list, and the tests compare that list, the instantiation
 * count and the pool's own counts. Together they pin down re-use, the order of hooks, lookup by
 * name, and what happens to objects that are foreign, destroyed or already returned. Destruction
 * and scene unloading are checked after an engine tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/pool/Pool.h"
#include "platform/pool/PoolRegistry.h"

using namespace platform;

namespace {

// Shared by all Recorders, since they are made inside the instantiator where a test has no hold on
// them. SetUp empties it, or steps from an earlier test would show up in the next.
std::vector<std::string> events;

// Records its lifecycle steps, with the position it had at the time.
class Recorder final : public Component {
public:
    void OnCreate() override { Add("create"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnSpawned(Pool& pool) override { Add("spawned:" + pool.PoolName()); }

private:
    void Add(const std::string& what) {
        const Vector3 p = Transform().Position();
        // The cast drops the fraction, so an object named Enemy at x = 5 gives "Enemy create @5",
        // which can be compared as plain text.
        events.push_back(SceneObject().name + " " + what + " @" + std::to_string(static_cast<int>(p.x)));
    }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        events.clear();
        // Templates built in code: a root with a Recorder and a child with one.
        engine.Service<PoolRegistry>().SetInstantiator([this](const TemplateRef& t,
                                                              Transform& parent) -> SceneObject* {
            // Plays a template that fails to load. It returns before the counter, so a failure is
            // not counted as an instance.
            if (t.path == "missing.json") return nullptr;
            ++instantiated;
            // The root takes the template's path as its name, which is why the expected events and
            // log messages speak of 'Enemy' or 'Spark'.
            SceneObject& root = SceneObject::CreateUnderConstruction(t.path, parent.SceneObject().Scene());
            root.AddComponent<Recorder>();
            SceneObject& child = SceneObject::CreateUnderConstruction("child", parent.SceneObject().Scene());
            child.AddComponent<Recorder>();
            child.Transform().SetParent(&root.Transform());
            root.Transform().SetParent(&parent);
            // Switched off before construction is finished, so that finishing it runs no create or
            // enable step; the preload test relies on an empty event list.
            root.SetActive(false);
            root.FinishConstruction();
            return &root;
        });
    }
    // Pool::Find goes by the name set with SetPoolName, here without the "Pool" suffix that the
    // object carries.
    Pool& MakePool(const std::string& name, Scene* scene = nullptr) {
        SceneObject& o = SceneObject::Create(name + "Pool", scene);
        Pool& p = o.AddComponent<Pool>();
        p.SetPoolName(name);
        return p;
    }

    Engine engine;
    int instantiated = 0;
    const TemplateRef enemy{"Enemy"};
};

TEST_F(PoolTest, PreloadedInstancesAreReusedWithoutNewOnes) {
    Pool& pool = MakePool("Enemy");
    EXPECT_EQ(pool.Preload(enemy, 3), 3);
    EXPECT_EQ(instantiated, 3);
    EXPECT_TRUE(events.empty());  // preloaded instances wait, inactive, with no step run
    // The count is a total to reach, not a number to add: three exist already, so asking for two
    // makes none.
    EXPECT_EQ(pool.Preload(enemy, 2), 0);

    std::vector<SceneObject*> spawned;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3; ++i)
            spawned.push_back(pool.Spawn(enemy, {float(i), 0, 0}, Quaternion(1, 0, 0, 0)));
        // Returns this round's three in reverse order of spawning: in the first round indices 2,
        // 1, 0. Re-use must not depend on the order in which objects come back.
        for (int i = 0; i < 3; ++i) pool.Despawn(*spawned[spawned.size() - 1 - i]);
    }
    EXPECT_EQ(instantiated, 3);
    EXPECT_EQ(pool.InstanceCount(enemy), 3);
    EXPECT_EQ(pool.AvailableCount(enemy), 3);
    // The list holds twelve pointers from four rounds, but they name only the three preloaded
    // objects, so each is checked several times.
    for (SceneObject* o : spawned) {
        EXPECT_EQ(o->Transform().Parent(), &pool.Transform());
        EXPECT_FALSE(o->ActiveSelf());
    }

    // A fourth concurrent spawn makes one more.
    for (int i = 0; i < 4; ++i) pool.Spawn(enemy);
    EXPECT_EQ(instantiated, 4);
    EXPECT_EQ(pool.AvailableCount(enemy), 0);
}

TEST_F(PoolTest, SpawnPlacesActivatesThenHooksAndDespawnDisables) {
    Pool& pool = MakePool("Enemy");
    SceneObject* o = pool.Spawn(enemy, {5, 0, 0}, math::Euler(0, 180, 0));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(pool.IsSpawned(*o));
    // Position 5 in the very first step shows that the instance is placed before it is activated.
    // Each object is created and enabled before its child, and the spawn hooks wait until the
    // whole tree is enabled.
    const std::vector<std::string> first{"Enemy create @5",        "Enemy enable @5",
                                         "child create @5",        "child enable @5",
                                         "Enemy spawned:Enemy @5", "child spawned:Enemy @5"};
    EXPECT_EQ(events, first);

    events.clear();
    pool.Despawn(*o);
    // Still @5: the disable steps run before anything moves the object.
    const std::vector<std::string> despawn{"Enemy disable @5", "child disable @5"};
    EXPECT_EQ(events, despawn);
    EXPECT_FALSE(pool.IsSpawned(*o));

    // Despawning twice does nothing; a re-spawn enables (no second creation) then hooks.
    events.clear();
    pool.Despawn(*o);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pool.Spawn(enemy, {7, 0, 0}, Quaternion(1, 0, 0, 0)), o);
    const std::vector<std::string> again{"Enemy enable @7", "child enable @7", "Enemy spawned:Enemy @7",
                                         "child spawned:Enemy @7"};
    EXPECT_EQ(events, again);
    EXPECT_NEAR(o->Transform().Position().x, 7.0f, 1e-5f);
}

TEST_F(PoolTest, FoundByNameUntilItsSceneIsUnloaded) {
    // The Enemy pool below is given no scene and must outlive Level, so another scene has to exist
    // for it first.
    engine.Scenes().CreateScene("Main");  // the active scene
    Scene& level = engine.Scenes().CreateScene("Level");
    Pool& pool = MakePool("Particle", &level);
    MakePool("Enemy");
    EXPECT_EQ(Pool::Find("Particle"), &pool);
    EXPECT_EQ(Pool::Find("Nothing"), nullptr);

    // A Ref turns false once its object is gone, so it can be tested after the unload, where a raw
    // pointer would dangle.
    Ref<Pool> kept = Pool::Find("Particle");
    SceneObject* instance = pool.Spawn(enemy);
    Ref<SceneObject> keptInstance = instance;
    engine.Scenes().UnloadSceneAsync(&level);
    // The unload is asynchronous; its effects are looked at only after a tick.
    engine.Tick(0.02f);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(keptInstance);  // the pool's instances went with it
    EXPECT_EQ(Pool::Find("Particle"), nullptr);
    EXPECT_NE(Pool::Find("Enemy"), nullptr);
}

TEST_F(PoolTest, ForeignObjectsAndBrokenTemplatesAreLogged) {
    Pool& pool = MakePool("Enemy");
    Pool& other = MakePool("Other");
    SceneObject* o = other.Spawn(enemy);
    LogCapture log;
    pool.Despawn(*o);
    EXPECT_TRUE(o->ActiveSelf());
    // The first 'Enemy' is the pool asked, the second the object's name, which came from the
    // template that the other pool spawned.
    EXPECT_TRUE(log.Contains("Pool 'Enemy': 'Enemy' was not spawned by this pool", LogLevel::Warning));

    EXPECT_EQ(pool.Spawn(TemplateRef("missing.json")), nullptr);
    EXPECT_TRUE(
        log.Contains("Pool 'Enemy': template 'missing.json' could not be instantiated", LogLevel::Error));

    // An instance destroyed from outside is not handed out again.
    SceneObject* a = pool.Spawn(enemy);
    pool.Despawn(*a);
    // Destroyed while parked, so the pool still lists it as available when it goes.
    SceneObject::Destroy(a);
    engine.Tick(0.02f);
    SceneObject* b = pool.Spawn(enemy);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->ActiveInHierarchy());
    // One, not two: the destroyed instance no longer counts.
    EXPECT_EQ(pool.InstanceCount(enemy), 1);
}

// TryDespawn takes back only what is out from this pool, and says whether it did, without
// the warning Despawn gives: the timed effects ask it of objects that may not be pooled.
TEST_F(PoolTest, TryDespawnTakesBackOnlyItsOwnSpawnedObjectsAndLogsNothing) {
    Pool& pool = MakePool("Enemy");
    Pool& other = MakePool("Other");
    SceneObject* mine = pool.Spawn(enemy);
    SceneObject* foreign = other.Spawn(enemy);
    LogCapture log;
    EXPECT_FALSE(pool.TryDespawn(*foreign));
    EXPECT_TRUE(foreign->ActiveSelf());
    EXPECT_TRUE(pool.TryDespawn(*mine));
    EXPECT_FALSE(mine->ActiveSelf());
    EXPECT_FALSE(pool.TryDespawn(*mine)) << "already back";
    EXPECT_EQ(pool.AvailableCount(enemy), 1);
    // Had the refused second return parked it again, the available count would be two and one
    // object could be handed to two users.
    EXPECT_EQ(pool.Spawn(enemy), mine) << "parked for re-use once";
    EXPECT_FALSE(log.Contains("was not spawned", LogLevel::Warning));
}

// A template's kind spawns what its path spawns, also after other templates joined the
// pool; a number the pool never gave is logged and spawns nothing.
TEST_F(PoolTest, KindsSpawnTheirTemplatesAsThePathsDo) {
    Pool& pool = MakePool("Effects");
    const int spark = pool.KindOf(TemplateRef("Spark"));
    EXPECT_EQ(pool.KindOf(TemplateRef("Spark")), spark);
    // Twenty more templates make 21 kinds in all. Spark's number must survive that growth, and 21
    // lies just past the last one when counting from 0.
    for (int i = 0; i < 20; ++i) pool.KindOf(TemplateRef("Other" + std::to_string(i)));
    SceneObject* byKind = pool.SpawnKind(spark, {3, 0, 0}, Quaternion(1, 0, 0, 0));
    ASSERT_NE(byKind, nullptr);
    EXPECT_EQ(byKind->name, "Spark");
    EXPECT_EQ(byKind->Transform().Position(), Vector3(3, 0, 0));
    pool.Despawn(*byKind);
    EXPECT_EQ(pool.Spawn(TemplateRef("Spark")), byKind) << "one entry for both ways";
    LogCapture log;
    EXPECT_EQ(pool.SpawnKind(21, {}, Quaternion(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.SpawnKind(-1, {}, Quaternion(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains("Pool 'Effects': no template of kind 21", LogLevel::Error));
}

TEST_F(PoolTest, DespawnKnowsEachInstanceAmongManyAfterSomeAreDestroyed) {
    Pool& pool = MakePool("Enemy");
    const TemplateRef other{"Other"};
    std::vector<SceneObject*> spawned;
    for (int i = 0; i < 40; ++i) {
        spawned.push_back(pool.Spawn(enemy));
        spawned.push_back(pool.Spawn(other));
    }
    // Destroyed from outside: their handles go, and new objects may take their addresses.
    std::vector<SceneObject*> alive;
    for (std::size_t i = 0; i < spawned.size(); ++i) {
        // Indices 0, 3, ... 78 go: 27 of the 80 are destroyed and 53 stay, of both templates.
        if (i % 3 == 0)
            SceneObject::Destroy(spawned[i]);
        else
            alive.push_back(spawned[i]);
    }
    engine.Tick(0.02f);
    for (int i = 0; i < 100; ++i) alive.push_back(pool.Spawn(enemy));  // past several sweeps
    std::vector<SceneObject*> foreign;
    // Made after the destruction, so some may sit where a dead instance was; the pool must not
    // take them for its own.
    for (int i = 0; i < 40; ++i) foreign.push_back(&SceneObject::Create("Foreign"));

    LogCapture log;
    for (SceneObject* o : alive) {
        ASSERT_TRUE(pool.IsSpawned(*o));
        pool.Despawn(*o);
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_FALSE(pool.IsSpawned(*o));
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    for (SceneObject* o : foreign) {
        EXPECT_FALSE(pool.IsSpawned(*o));
        pool.Despawn(*o);
        EXPECT_TRUE(o->ActiveSelf()) << "not the pool's to despawn";
    }
    EXPECT_EQ(log.CountPrefix("Pool 'Enemy': 'Foreign' was not spawned by this pool"), 40);
    // Both sums are 153, the 53 survivors and the 100 spawned later: nothing destroyed is still
    // counted and nothing returned is lost.
    EXPECT_EQ(pool.InstanceCount(enemy) + pool.InstanceCount(other), static_cast<int>(alive.size()));
    EXPECT_EQ(pool.AvailableCount(enemy) + pool.AvailableCount(other), static_cast<int>(alive.size()));
    // Read before the loops, because each spawn lowers the available count that would otherwise
    // bound them.
    const int made = instantiated, enemies = pool.AvailableCount(enemy), others = pool.AvailableCount(other);
    for (int i = 0; i < enemies; ++i) pool.Spawn(enemy);
    for (int i = 0; i < others; ++i) pool.Spawn(other);
    EXPECT_EQ(instantiated, made) << "the despawned ones are handed out again";
}

TEST_F(PoolTest, AuthoredPreloadsAreMadeOnFirstFrame) {
    SceneObject& o = SceneObject::Create("Pools");
    // Inactive while it is set up, so the pool has its name and preload list before it is first
    // enabled.
    o.SetActive(false);
    Pool& pool = o.AddComponent<Pool>();
    pool.SetPoolName("Enemy");
    pool.SetPreloads({{enemy, 4}});
    o.SetActive(true);
    // Activation alone makes nothing; the four instances appear with the tick.
    EXPECT_EQ(instantiated, 0);
    engine.Tick(0.02f);
    EXPECT_EQ(pool.AvailableCount(enemy), 4);
}

}  // namespace

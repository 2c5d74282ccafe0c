// The shipped content played by the autoplay bot from an empty data folder, headless and
// in-process, one launch per seed: it wins the five normal levels in list order, and the
// sixth level is the horde, which releases over a thousand growers with hundreds alive at
// once; the bot wins that too, with health to spare. The pools the horde warms up hold the
// whole fight: nothing is instantiated once the level runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "AutoplayLaunch.h"
#include "game/GameManager.h"
#include "game/LevelContext.h"
#include "game/PoolWarmup.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavWorld.h"
#include "platform/pool/Pool.h"

namespace {

class HordeRun : public AutoplayLaunch, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    HordeRun() : AutoplayLaunch("e2e-horde") {}
};

struct PoolUse {
    std::string what;
    int warmed = 0;
    int instances = 0;
};

TEST_P(HordeRun, TheBotWinsTheFiveLevelsAndThenTheHorde) {
    AutoplaySettings settings;
    settings.levels = 6;
    int total = 0;
    int crowdCapacity = 0;
    std::string levelName;
    std::vector<PoolUse> pools;
    const Outcome o = Launch(settings, GetParam(), 1.0f / 60.0f, [&](platform::Engine& engine) {
        crowdCapacity = engine.Service<platform::NavWorld>().CrowdCapacity();
        GameManager* manager = GameManager::Instance;
        LevelContext* level = manager != nullptr ? manager->CurrentLevel() : nullptr;
        if (level == nullptr) return;
        total = level->EnemiesTotal();
        levelName = level->LevelName();
        for (const PoolWarmup* w : level->SceneObject().GetComponents<PoolWarmup>())
            if (const platform::Pool* pool = platform::Pool::Find(w->PoolName()))
                for (const platform::PoolPreload& p : w->Preloads())
                    pools.push_back({w->PoolName() + " " + p.templateRef.path, p.count,
                                     pool->InstanceCount(p.templateRef)});
    });
    EXPECT_EQ(o.code, 0) << o.lines;
    ASSERT_EQ(o.results.size(), 6u) << o.lines;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(o.results[i].won) << o.results[i].Line();
        EXPECT_EQ(o.results[i].number, i + 1);
        EXPECT_EQ(o.results[i].templateIndex, i);
    }
    const LevelResult& r = o.results[5];
    std::cout << "seed " << GetParam() << ": " << r.Line() << ", peak alive " << r.peakAlive
              << ", health left " << r.healthLeft << "\n";
    EXPECT_EQ(r.number, 6);
    EXPECT_EQ(r.templateIndex, 5);  // one past the five normal levels
    EXPECT_EQ(levelName, "Horde");
    EXPECT_TRUE(r.won) << r.Line();
    EXPECT_GT(r.healthLeft, 0);
    EXPECT_GE(total, 1000);
    EXPECT_GE(r.hits, total);  // every grower took its hit
    EXPECT_GE(r.peakAlive, 300);
    // Room for the whole script was made before the first wave, not grown wave by wave.
    EXPECT_GE(crowdCapacity, total);
    ASSERT_EQ(pools.size(), 4u);
    for (const PoolUse& p : pools) EXPECT_EQ(p.instances, p.warmed) << p.what << " grew during the level";
}

INSTANTIATE_TEST_SUITE_P(Seeds, HordeRun, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace

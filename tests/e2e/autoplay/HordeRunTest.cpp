// The horde level of the shipped content played by the autoplay bot, headless and in-process,
// one launch per seed: the level after five wins is the horde, it releases over a thousand
// growers with hundreds alive at once, and the bot wins it with health to spare. The pools
// the level warms up hold the whole fight: nothing is instantiated once the level runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "AutoplayLaunch.h"
#include "game/GameManager.h"
#include "game/LevelContext.h"
#include "game/PoolWarmup.h"
#include "platform/core/SceneObject.h"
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

TEST_P(HordeRun, TheBotWinsTheHordeAfterFiveWins) {
    std::ofstream(std::filesystem::path(dataDir) / "prefs.json") << R"({"int": {"LVL": 5}})";
    AutoplaySettings settings;
    int total = 0;
    std::string levelName;
    std::vector<PoolUse> pools;
    const Outcome o = Launch(settings, GetParam(), 1.0f / 60.0f, [&](platform::Engine&) {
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
    ASSERT_EQ(o.results.size(), 1u) << o.lines;
    const LevelResult& r = o.results[0];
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
    ASSERT_EQ(pools.size(), 4u);
    for (const PoolUse& p : pools) EXPECT_EQ(p.instances, p.warmed) << p.what << " grew during the level";
}

INSTANTIATE_TEST_SUITE_P(Seeds, HordeRun, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace

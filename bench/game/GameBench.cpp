// Benchmarks of the shipped game, headless on one thread:
//  - AutoplayFiveLevels: the autoplay bot plays five levels from an empty data folder (the main
//    scene, no splash); counters: game seconds simulated per wall-clock second, and the
//    process's peak resident memory (getrusage) after the run. Goals: at least 200x real time,
//    under 150 MB.
//  - StressFrame: level 1 with 300 growers walking towards the player and 1,500 projectiles in
//    flight (relaunched as they expire); one iteration is one full frame of 0.02 s (one physics
//    step, the frame and the late work). Counter: the median frame in milliseconds. Goal: under
//    4 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "analytics/AnalyticsSettings.h"
#include "game/EnemyDirector.h"
#include "game/GameManager.h"
#include "game/Grower.h"
#include "game/Player.h"
#include "game/Projectile.h"
#include "game/autoplay/AutoplayRunner.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/di/ProjectContext.h"
#include "platform/pool/Pool.h"

namespace {

// A fresh data folder and the shipped content, before an engine is made.
std::string PrepareRun() {
    platform::Log::SetConsoleEnabled(false);
    char dir[] = "/tmp/bench-game-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return {};
    platform::Application::SetPersistentDataPath(dir);
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    platform::Resources::ClearCache();
    platform::DataAssets::ClearCache();
    platform::Templates::ClearCache();
    Ombrevale::Analytics::AnalyticsSettings::ResetInstance();
    platform::Prefs::Reload();
    return dir;
}

// Loads the project and the main scene (build index of scenes/Main.json).
void LoadMain(platform::Engine& engine) {
    platform::ProjectSettings::Load("ProjectSettings.json");
    platform::ProjectContext::Current().Install(platform::ProjectSettings::Current().installers);
    const auto& scenes = platform::ProjectSettings::Current().scenes;
    const int main = static_cast<int>(std::find(scenes.begin(), scenes.end(), "scenes/Main.json") - scenes.begin());
    engine.Scenes().LoadScene(main);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void AutoplayFiveLevels(benchmark::State& state) {
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const std::string dir = PrepareRun();
        {
            platform::Engine engine;
            platform::Random::InitState(5);
            LoadMain(engine);
            AutoplaySettings settings;
            settings.levels = 5;
            AutoplayRunner runner(engine, settings);
            std::ostringstream out;
            const auto start = std::chrono::steady_clock::now();
            runner.Run(1.0f / 60.0f, 0, out);
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            gameSeconds += platform::Time::timeAsDouble();
            if (runner.bot().Results().size() != 5) state.SkipWithError("the bot did not finish five levels");
            engine.Quit();
        }
        std::filesystem::remove_all(dir);
    }
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(AutoplayFiveLevels)->Iterations(1)->Unit(benchmark::kSecond);

void StressFrame(benchmark::State& state) {
    const std::string dir = PrepareRun();
    {
        platform::Engine engine;
        platform::Random::InitState(9);
        LoadMain(engine);
        for (int i = 0; i < 3; ++i) engine.Tick(0.02f);  // loaded, created, first frames: level 1 in place
        platform::Pool* enemies = platform::Pool::Find(EnemyDirector::ENEMY_POOL_NAME);
        platform::Pool* projectiles = platform::Pool::Find("Projectile");
        Player* player = GameManager::Instance != nullptr ? GameManager::Instance->currentPlayer.Get() : nullptr;
        if (enemies == nullptr || projectiles == nullptr || player == nullptr) {
            state.SkipWithError("the main scene did not load");
            return;
        }
        const platform::TemplateRef growerTemplate("templates/Grower.json");
        const platform::TemplateRef projectileTemplate("templates/Projectile.json");
        const platform::Quaternion facePlayer = platform::math::LookRotation({0, 0, -1}, {0, 1, 0});
        for (int i = 0; i < 300; ++i) {
            const platform::Vector3 at(-13.0f + 26.0f * platform::Random::Value(), 0.0f,
                                       20.0f + 20.0f * platform::Random::Value());
            platform::SceneObject* o = enemies->Spawn(growerTemplate, at, facePlayer);
            if (Grower* g = o != nullptr ? o->GetComponent<Grower>() : nullptr)
                g->MoveTo({-3.0f + 6.0f * platform::Random::Value(), 0.0f, 3.6f});
        }
        // Projectiles fly up and away over the arena, so the growers keep walking.
        std::vector<Projectile*> flying;
        const auto launch = [&](Projectile& p) {
            const platform::Vector3 from(-14.0f + 28.0f * platform::Random::Value(), 4.0f, 2.0f);
            p.OnFired(from, {0.2f * (platform::Random::Value() - 0.5f), 0.6f, 1.0f}, 40.0f);
        };
        for (int i = 0; i < 1500; ++i) {
            platform::SceneObject* o = projectiles->Spawn(projectileTemplate);
            if (Projectile* p = o != nullptr ? o->GetComponent<Projectile>() : nullptr) {
                launch(*p);
                flying.push_back(p);
            }
        }
        std::vector<double> frames;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.Tick(0.02f);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            state.PauseTiming();
            // Keep 1,500 in flight: relaunch the ones that went back to the pool.
            for (Projectile*& p : flying) {
                if (!p->sceneObject().activeInHierarchy()) {
                    platform::SceneObject* o = projectiles->Spawn(projectileTemplate);
                    p = o->GetComponent<Projectile>();
                    launch(*p);
                }
            }
            state.ResumeTiming();
        }
        std::sort(frames.begin(), frames.end());
        int walking = 0;
        for (platform::Transform* t : enemies->sceneObject().transform().children())
            walking += t->sceneObject().activeInHierarchy() ? 1 : 0;
        state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
        state.counters["growers"] = walking;
        state.counters["projectiles"] = static_cast<double>(flying.size());
        engine.Quit();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(StressFrame)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

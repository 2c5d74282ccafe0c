// Benchmarks of the shipped game, headless on one thread:
//  - ShippedAutoplayFiveLevels: the shipped `grower` binary, started as a process, plays five
//    levels with the autoplay bot from an empty data folder (boot, splash and main scene,
//    exactly the start path a player gets). Counters: game seconds simulated per wall-clock
//    second of the whole process (start and boot included) and the process's peak resident
//    memory. Goals: at least 1,000x real time, under 80 MB.
//    ShippedAutoplayFiveLevelsUnbaked runs it on the same content without the levels' baked
//    navmesh files (a linked copy), so that each level builds its navmesh as it starts.
//  - AutoplayFiveLevels: the same five levels inside this process from the main scene (no
//    boot, no splash): the game loop's own speed.
//  - LevelActivation/baked:B: each shipped level (the five and the horde) instantiated in the
//    main scene as GameManager instantiates it, then destroyed; the time is the thread's CPU
//    time of one instantiation, averaged over the six. B = 1 reads the baked navmesh files,
//    B = 0 is the content without them (every level builds its navmesh).
//  - StressFrame/N/F: level 1 with N growers walking the arena and 5 N projectiles fired at
//    them (they hit: hit growers lose health and die, dead ones come back, spent
//    projectiles are fired again, all between frames with the clock paused); one iteration
//    is one full frame of 0.02 s (one physics step, the frame and the late work). Counters:
//    the median frame in milliseconds of the thread's CPU time and the cost per grower in
//    microseconds, and that cost over the cost at 100 growers in the same run and setting
//    (vs_100). Goal: per grower at 3,000 within 1.5x of that at 100; 3,000 growers under 8 ms.
//    F = 1 is the game's setting (the crowd's cost control around the player, room reserved
//    for the wave) and runs first; F = 0, without them, follows for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/EnemyDirector.h"
#include "game/GameManager.h"
#include "game/Grower.h"
#include "game/Player.h"
#include "game/Projectile.h"
#include "game/autoplay/AutoplayRunner.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/pool/Pool.h"
#include "tests/support/FreshRun.h"
#include "tests/support/TempDir.h"

namespace {

// A fresh data folder and the shipped content, before an engine is made.
testsupport::TempDir PrepareRun() {
    platform::Log::SetConsoleEnabled(false);
    testsupport::TempDir dir("bench-game");
    platform::Application::SetPersistentDataPath(dir.String());
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    testsupport::ForgetEarlierRuns();
    return dir;
}

// A copy of the shipped content made of links, without the baked navmesh files: the levels
// then build their navmeshes as they start. Empty when it could not be made.
std::optional<testsupport::TempDir> UnbakedContent() {
    testsupport::TempDir dir("bench-unbaked");
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(GROWER_ASSETS_DIR, ec)) {
        const fs::path to = dir / fs::relative(e.path(), GROWER_ASSETS_DIR);
        if (e.is_directory())
            fs::create_directories(to, ec);
        else if (e.path().extension() != ".navmesh")
            fs::create_symlink(e.path(), to, ec);
        if (ec) return std::nullopt;
    }
    return dir;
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
        const testsupport::TempDir dir = PrepareRun();
        {
            platform::Engine engine;
            platform::Random::InitState(5);
            testsupport::LoadMainScene(engine);
            AutoplaySettings settings;
            settings.levels = 5;
            AutoplayRunner runner(engine, settings);
            std::ostringstream out;
            const auto start = std::chrono::steady_clock::now();
            runner.Run(1.0f / 60.0f, 0, out);
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            gameSeconds += platform::Time::GameTimeAsDouble();
            if (runner.Bot().Results().size() != 5) state.SkipWithError("the bot did not finish five levels");
            engine.Quit();
        }
    }
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(AutoplayFiveLevels)->Iterations(1)->Unit(benchmark::kSecond);

// Runs the shipped binary once; false when it could not run or failed.
bool RunShipped(const std::string& dataDir, const std::string& assets, double& wallSeconds,
                double& gameSeconds, double& peakMegabytes, std::string& error) {
    const std::string log = dataDir + "/run.log";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        std::FILE* out = std::freopen(log.c_str(), "w", stdout);
        if (out == nullptr || ::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
        if (assets.empty())
            ::execl(GROWER_BINARY, GROWER_BINARY, "--headless", "--autoplay", "--levels", "5", "--seed", "5",
                    "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(GROWER_BINARY, GROWER_BINARY, "--headless", "--autoplay", "--levels", "5", "--seed", "5",
                    "--data-dir", dataDir.c_str(), "--assets", assets.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        error = "wait failed";
        return false;
    }
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the shipped binary failed (see " + log + ")";
        return false;
    }
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(Ran \d+ frames, ([0-9.]+) s of game time)"))) {
        error = "no game time in " + log;
        return false;
    }
    gameSeconds = std::stod(m[1].str());
    const std::regex won(R"(level \d+ .* won )");
    const auto wins =
        std::distance(std::sregex_iterator(text.begin(), text.end(), won), std::sregex_iterator());
    if (wins != 5) {
        error = "the bot did not win five levels (see " + log + ")";
        return false;
    }
    return true;
}

// `assets`: the content folder to pass, or "" for the one the binary finds itself.
void RunShippedAutoplay(benchmark::State& state, const std::string& assets) {
    double gameSeconds = 0.0, wallSeconds = 0.0, peak = 0.0;
    for (auto _ : state) {
        const testsupport::TempDir dir("bench-shipped");
        double wall = 0, game = 0, mb = 0;
        std::string error;
        if (!RunShipped(dir.String(), assets, wall, game, mb, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        wallSeconds += wall;
        gameSeconds += game;
        peak = std::max(peak, mb);
    }
    state.counters["x_realtime"] = gameSeconds / wallSeconds;
    state.counters["peak_rss_MB"] = peak;
}

void ShippedAutoplayFiveLevels(benchmark::State& state) { RunShippedAutoplay(state, ""); }
BENCHMARK(ShippedAutoplayFiveLevels)->Iterations(3)->Unit(benchmark::kSecond);

void ShippedAutoplayFiveLevelsUnbaked(benchmark::State& state) {
    const std::optional<testsupport::TempDir> assets = UnbakedContent();
    if (!assets) {
        state.SkipWithError("the content without baked navmeshes could not be made");
        return;
    }
    RunShippedAutoplay(state, assets->String());
}
BENCHMARK(ShippedAutoplayFiveLevelsUnbaked)->Iterations(3)->Unit(benchmark::kSecond);

// The thread's CPU time: frames are timed by the work they do, not by what else the
// machine is running meanwhile.
double ThreadMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void LevelActivation(benchmark::State& state) {
    const bool baked = state.range(0) != 0;
    const testsupport::TempDir dir = PrepareRun();
    const std::optional<testsupport::TempDir> unbaked = baked ? std::nullopt : UnbakedContent();
    if (!baked) {
        if (!unbaked) {
            state.SkipWithError("the content without baked navmeshes could not be made");
            return;
        }
        platform::Application::SetAssetsPath(unbaked->String());
    }
    {
        platform::Engine engine;
        platform::Random::InitState(3);
        testsupport::LoadMainScene(engine);
        for (int i = 0; i < 3; ++i) engine.Tick(0.02f);  // loaded, created, first frames
        const std::vector<platform::TemplateRef> levels = {"levels/Level1.json", "levels/Level2.json",
                                                           "levels/Level3.json", "levels/Level4.json",
                                                           "levels/Level5.json", "levels/Horde.json"};
        int fromFile = 0, activations = 0;
        for (auto _ : state) {
            double ms = 0.0;
            for (const platform::TemplateRef& level : levels) {
                const double start = ThreadMilliseconds();
                platform::SceneObject* root = platform::Templates::Instantiate(
                    level, platform::Vector3(0.0f), platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
                ms += ThreadMilliseconds() - start;
                if (root == nullptr) {
                    state.SkipWithError("a level did not instantiate");
                    break;
                }
                const auto* surface = root->GetComponentInChildren<platform::NavMeshSurface>();
                fromFile += surface != nullptr && surface->NavMeshWasBaked() ? 1 : 0;
                ++activations;
                platform::SceneObject::Destroy(root);
                engine.Tick(0.0f);
            }
            state.SetIterationTime(ms / 1e3 / static_cast<double>(levels.size()));
        }
        state.counters["from_baked_file"] =
            activations > 0 ? static_cast<double>(fromFile) / activations : 0.0;
        engine.Quit();
    }
}
BENCHMARK(LevelActivation)
    ->ArgName("baked")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void StressFrame(benchmark::State& state) {
    const int growers = static_cast<int>(state.range(0));
    const int shots = 5 * growers;
    const testsupport::TempDir dir = PrepareRun();
    {
        platform::Engine engine;
        platform::Random::InitState(9);
        testsupport::LoadMainScene(engine);
        for (int i = 0; i < 3; ++i) engine.Tick(0.02f);  // loaded, created, first frames: level 1 in place
        platform::Pool* enemies = platform::Pool::Find(EnemyDirector::ENEMY_POOL_NAME);
        platform::Pool* projectiles = platform::Pool::Find("Projectile");
        Player* player =
            GameManager::Instance != nullptr ? GameManager::Instance->currentPlayer.Get() : nullptr;
        if (enemies == nullptr || projectiles == nullptr || player == nullptr) {
            state.SkipWithError("the main scene did not load");
            return;
        }
        const platform::TemplateRef growerTemplate("templates/Grower.json");
        const platform::TemplateRef projectileTemplate("templates/Projectile.json");
        const platform::Quaternion facePlayer = platform::math::LookRotation({0, 0, -1}, {0, 1, 0});
        // Growers walk between random points of the far half of the arena, never reaching the
        // player (whose death would end the level).
        const auto somewhere = [] {
            return platform::Vector3(-13.0f + 26.0f * platform::Random::Value(), 0.0f,
                                     16.0f + 24.0f * platform::Random::Value());
        };
        std::vector<Grower*> walking;
        const auto spawnGrower = [&]() -> Grower* {
            platform::SceneObject* o = enemies->Spawn(growerTemplate, somewhere(), facePlayer);
            Grower* g = o != nullptr ? o->GetComponent<Grower>() : nullptr;
            if (g != nullptr) g->MoveTo(somewhere());
            return g;
        };
        if (state.range(1) != 0) {  // crowd cost control around the player, room for the wave
            platform::NavWorld& nav = engine.Service<platform::NavWorld>();
            nav.SetFocus(player->Transform().Position());
            nav.Reserve(growers);
        }
        for (int i = 0; i < growers; ++i)
            if (Grower* g = spawnGrower()) walking.push_back(g);
        // Each projectile is fired from in front of the player at one of the growers.
        std::vector<Projectile*> flying;
        const auto launch = [&](Projectile& p) {
            const platform::Vector3 from(-3.0f + 6.0f * platform::Random::Value(), 1.0f, 5.0f);
            const Grower* target = walking[static_cast<std::size_t>(
                platform::Random::Range(0, static_cast<int>(walking.size())))];
            const platform::Vector3 at = target->Transform().Position() + platform::Vector3(0, 1.0f, 0);
            const platform::Vector3 d = at - from;
            p.OnFired(from, glm::length(d) > 1e-3f ? glm::normalize(d) : platform::Vector3(0, 0, 1), 40.0f);
        };
        for (int i = 0; i < shots && !walking.empty(); ++i) {
            platform::SceneObject* o = projectiles->Spawn(projectileTemplate);
            if (Projectile* p = o != nullptr ? o->GetComponent<Projectile>() : nullptr) {
                launch(*p);
                flying.push_back(p);
            }
        }
        std::vector<double> frames;
        std::int64_t hits = 0, deaths = 0;
        std::vector<std::size_t> deadGrowers, spent;
        for (auto _ : state) {
            const double start = ThreadMilliseconds();
            engine.Tick(0.02f);
            frames.push_back(ThreadMilliseconds() - start);
            state.PauseTiming();
            // Dead growers come back, walkers that arrived get a new goal, spent shots fly again.
            // The dead are all found first: a spawn may re-use another dead one's object.
            deadGrowers.clear();
            for (std::size_t i = 0; i < walking.size(); ++i) {
                if (!walking[i]->SceneObject().ActiveInHierarchy()) {
                    deadGrowers.push_back(i);
                } else if (auto* agent = walking[i]->SceneObject().GetComponent<platform::NavMeshAgent>();
                           agent != nullptr && agent->ReachedDestination()) {
                    walking[i]->MoveTo(somewhere());
                }
            }
            deaths += static_cast<std::int64_t>(deadGrowers.size());
            for (std::size_t i : deadGrowers)
                if (Grower* fresh = spawnGrower()) walking[i] = fresh;
            spent.clear();
            for (std::size_t i = 0; i < flying.size(); ++i)
                if (!flying[i]->SceneObject().ActiveInHierarchy()) {
                    if (flying[i]->LifeTime() > 0.0f) ++hits;  // gone before its time ran out: it hit
                    spent.push_back(i);
                }
            for (std::size_t i : spent) {
                platform::SceneObject* o = projectiles->Spawn(projectileTemplate);
                flying[i] = o->GetComponent<Projectile>();
                launch(*flying[i]);
            }
            state.ResumeTiming();
        }
        int active = 0;
        for (platform::Transform* t : enemies->SceneObject().Transform().Children())
            active += t->SceneObject().ActiveInHierarchy() ? 1 : 0;
        const double median = Median(frames);
        const double perGrower = median * 1000.0 / std::max(growers, 1);
        static double perGrowerAt100[2] = {0.0, 0.0};
        double& base = perGrowerAt100[state.range(1) != 0 ? 1 : 0];
        if (growers == 100) base = perGrower;
        state.counters["median_ms"] = median;
        state.counters["us_per_grower"] = perGrower;
        if (base > 0.0) state.counters["vs_100"] = perGrower / base;
        state.counters["growers"] = active;
        state.counters["projectiles"] = static_cast<double>(flying.size());
        state.counters["hits_per_frame"] = frames.empty() ? 0.0 : static_cast<double>(hits) / frames.size();
        state.counters["deaths_per_frame"] =
            frames.empty() ? 0.0 : static_cast<double>(deaths) / frames.size();
        engine.Quit();
    }
}
// Second argument: 1 with crowd cost control (a focus on the player), 0 without.
BENCHMARK(StressFrame)->Args({100, 1})->Args({300, 1})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(StressFrame)->Args({1000, 1})->Args({3000, 1})->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(StressFrame)->Args({10000, 1})->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(StressFrame)->Args({100, 0})->Args({300, 0})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(StressFrame)->Args({1000, 0})->Args({3000, 0})->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(StressFrame)->Args({10000, 0})->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

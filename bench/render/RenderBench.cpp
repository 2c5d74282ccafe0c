// The window's frame with a crowd, drawn by the OpenGL renderer at 1280 x 720: the shipped main
// scene, level 1 started, with N growers from the game's own template (body, eyes, blob shadow)
// spread over the far half of the arena, each hit once (swollen, its health bar shown), and P
// projectiles standing in the air between the gun and the crowd.
//
//  - CrowdFrame/N/P/I/R: one iteration is one frame drawn, presented and swapped, and waited
//    for (glFinish), in wall-clock time (the software rasteriser works on threads of its own).
//    The world stands still while frames are timed: the game's own frame cost is bench_game's
//    StressFrame. I = 1 draws instanced, I = 0 one draw call per object; R = 1 reduces the
//    geometry (levels of detail, no back faces), R = 0 draws the full meshes with both sides.
//    I = 0, R = 0 is the renderer as it was before both. Counters: frames per second and the
//    median frame in milliseconds, the GL draw calls and mesh instances of a frame.
//
// Needs a display: under none it says so and exits 0 without running anything. Run it under
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 bench_render
// for Mesa's software rasteriser. GROWER_BENCH_SHOTS=<folder> keeps each case's last frame as a PNG.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/EnemyDirector.h"
#include "game/Grower.h"
#include "game/Projectile.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/pool/Pool.h"
#include "platform/render/gl/FrameImage.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "tests/support/FreshRun.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int width = 1280, height = 720;

platform::GlWindow* window = nullptr;

// A fresh data folder and the shipped content, before an engine is made.
testsupport::TempDir PrepareRun() {
    testsupport::TempDir dir("bench-render");
    platform::Application::SetPersistentDataPath(dir.String());
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    testsupport::ForgetEarlierRuns();
    return dir;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void CrowdFrame(benchmark::State& state) {
    const int growers = static_cast<int>(state.range(0));
    const int shots = static_cast<int>(state.range(1));
    const testsupport::TempDir dir = PrepareRun();
    {
        platform::Engine engine;
        platform::Random::InitState(9);
        testsupport::LoadMainScene(engine);
        for (int i = 0; i < 3; ++i) engine.Tick(0.02f);  // level 1 in place
        platform::Pool* enemies = platform::Pool::Find(EnemyDirector::ENEMY_POOL_NAME);
        platform::Pool* projectiles = platform::Pool::Find("Projectile");
        auto renderer = platform::GlRenderer::Create();
        if (enemies == nullptr || projectiles == nullptr || !renderer) {
            state.SkipWithError("the main scene or the renderer could not be made");
            return;
        }
        // The level runs: a touch on the start view.
        auto& input = engine.Service<platform::InputSystem>();
        input.SetVirtualPointer(platform::PointerDevice::Touchscreen);
        input.QueuePress({width * 0.5f, height * 0.4f});
        engine.Tick(0.02f);
        input.QueueRelease();
        const platform::TemplateRef growerTemplate("templates/Grower.json");
        const platform::TemplateRef projectileTemplate("templates/Projectile.json");
        const platform::Quaternion facePlayer = platform::math::LookRotation({0, 0, -1}, {0, 1, 0});
        std::vector<Grower*> crowd;
        for (int i = 0; i < growers; ++i) {
            const platform::Vector3 at(-13.0f + 26.0f * platform::Random::Value(), 0.0f,
                                       16.0f + 24.0f * platform::Random::Value());
            if (platform::SceneObject* o = enemies->Spawn(growerTemplate, at, facePlayer))
                if (Grower* g = o->GetComponent<Grower>()) {
                    g->MoveTo(at);
                    crowd.push_back(g);
                }
        }
        // One shot at every grower, so that the crowd swells and shows its health bars.
        for (Grower* g : crowd)
            if (platform::SceneObject* o = projectiles->Spawn(projectileTemplate))
                if (Projectile* p = o->GetComponent<Projectile>()) {
                    const platform::Vector3 from(0.0f, 1.0f, 5.0f);
                    p->OnFired(from,
                               glm::normalize(g->Transform().Position() + platform::Vector3(0, 1, 0) - from),
                               40.0f);
                }
        for (int i = 0; i < 70; ++i) engine.Tick(0.02f);
        // The projectiles of the frame stand in the air between the gun and the crowd.
        for (int i = 0; i < shots; ++i) {
            const platform::Vector3 at(-6.0f + 12.0f * platform::Random::Value(),
                                       0.5f + 2.0f * platform::Random::Value(),
                                       4.0f + 30.0f * platform::Random::Value());
            projectiles->Spawn(projectileTemplate, at, facePlayer);
        }
        renderer->instancing = state.range(2) != 0;
        renderer->reduceGeometry = state.range(3) != 0;
        platform::Screen::SetSize(width, height);
        std::vector<double> frames;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            renderer->Render(width, height);
            renderer->Present(window->DrawableWidth(), window->DrawableHeight());
            window->SwapBuffers();
            glFinish();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            window->PumpEvents(nullptr);
        }
        const double median = Median(frames);
        state.counters["median_ms"] = median;
        state.counters["fps"] = median > 0.0 ? 1000.0 / median : 0.0;
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
        state.counters["instances"] = renderer->Stats().instances;
        if (const char* folder = std::getenv("GROWER_BENCH_SHOTS"); folder != nullptr && *folder != '\0') {
            platform::FrameImage frame;
            renderer->ReadFrame(frame);
            frame.WritePng(std::string(folder) + "/crowd-" + std::to_string(growers) + "-" +
                           std::to_string(shots) + (renderer->instancing ? "-instanced" : "-per-object") +
                           (renderer->reduceGeometry ? "-reduced" : "-full") + ".png");
        }
        renderer.reset();
        engine.Quit();
    }
}
// Growers, projectiles; instanced (1) or one draw per object (0); reduced geometry (1) or full (0).
BENCHMARK(CrowdFrame)
    ->ArgsProduct({{1000}, {0, 5000}, {0, 1}, {0, 1}})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetConsoleEnabled(false);
    platform::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.resizable = false;
    settings.vsync = false;
    auto opened = platform::GlWindow::Open(settings);
    if (!opened) {
        std::printf(
            "bench_render: no display to open a GL window on; nothing measured (run it under xvfb-run)\n");
        return 0;
    }
    window = opened.get();
    std::printf("GL renderer: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

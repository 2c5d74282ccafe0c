// What recording a session costs, headless on one thread:
//  - RecordingCost: the autoplay bot plays five levels from an empty data folder, once as
//    `grower --headless` plays them and once recorded (the window's default), alternately.
//    Counters: the mean headless frame in microseconds, the recorder's own work per frame
//    (its door and its state checksums, timed inside the recorded run), that work as a
//    percentage of a frame (goal: under 1 %), and the size of the five-level replay file
//    (goal: under 64 KB).
//  - Checksum: one state checksum of a level in play (taken every 30 frames).
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "game/StateChecksum.h"
#include "game/autoplay/AutoplayRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/ReplayRecorder.h"
#include "tests/support/FreshRun.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double wallSeconds = 0.0;
    std::int64_t frames = 0;
    double recorderSeconds = 0.0;
    std::size_t fileBytes = 0;
    bool finished = false;
};

// One launch of five autoplay levels; with `record`, the recorder's work is timed by
// wrapping its door and its checksum.
Run PlayFiveLevels(bool record) {
    platform::Log::SetConsoleEnabled(false);
    const testsupport::TempDir dir("bench-replay");
    testsupport::ForgetEarlierRuns();
    AppOptions options;
    options.dataDir = dir.String();
    options.assetsDir = GROWER_ASSETS_DIR;
    options.seed = 5;
    options.autoplay = true;
    options.levels = 5;
    Run run;
    {
        GameSession session(options);
        if (session.Start(false) != 0) return run;
        platform::Engine& engine = session.Engine();
        std::unique_ptr<platform::ReplayRecorder> recorder;
        if (record) {
            platform::ReplayHeader header;
            header.autoplay = true;
            header.levels = 5;
            recorder = std::make_unique<platform::ReplayRecorder>(engine, header, [&engine, &run] {
                const auto start = Clock::now();
                const std::uint64_t sum = StateChecksum::Compute(engine);
                run.recorderSeconds += std::chrono::duration<double>(Clock::now() - start).count();
                return sum;
            });
        }
        AutoplaySettings bot;
        bot.levels = 5;
        AutoplayRunner runner(engine, bot);
        std::ostringstream out;
        const auto start = Clock::now();
        run.finished = runner.Run(options.frameTime, 60 * 60 * 30, out) == 0;
        run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.frames = runner.Frames();
        if (recorder) {
            // The door's own share: the recorded frames fed through it again on their own.
            platform::Engine bare;
            platform::InputSystem& input = bare.Service<platform::InputSystem>();
            const platform::ReplayFile& replay = recorder->Recording();
            platform::ReplayRecorder again(bare, replay.header, {});
            double withDoor = 0.0, withoutDoor = 0.0;
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 1) input.SetEventDoor({});
                const auto t = Clock::now();
                for (const platform::ReplayFrame& f : replay.frames) {
                    for (std::uint32_t i = 0; i < f.eventCount; ++i) input.QueuePointerMoveBy({1.0f, 0.0f});
                    bare.Tick(f.frameTime);
                }
                (pass == 0 ? withDoor : withoutDoor) =
                    std::chrono::duration<double>(Clock::now() - t).count();
            }
            run.recorderSeconds += std::max(0.0, withDoor - withoutDoor);
            run.fileBytes = replay.Encode().size();
        }
        engine.Quit();
    }
    return run;
}

void RecordingCost(benchmark::State& state) {
    Run plain, recorded;
    for (auto _ : state) {
        const Run a = PlayFiveLevels(false);
        const Run b = PlayFiveLevels(true);
        if (!a.finished || !b.finished || a.frames != b.frames) {
            state.SkipWithError("the bot did not play the same five levels in both runs");
            return;
        }
        plain.wallSeconds += a.wallSeconds;
        plain.frames += a.frames;
        recorded.wallSeconds += b.wallSeconds;
        recorded.frames += b.frames;
        recorded.recorderSeconds += b.recorderSeconds;
        recorded.fileBytes = b.fileBytes;
    }
    const double frameUs = 1e6 * plain.wallSeconds / static_cast<double>(plain.frames);
    const double recorderUs = 1e6 * recorded.recorderSeconds / static_cast<double>(recorded.frames);
    state.counters["frame_us"] = frameUs;
    state.counters["recorded_frame_us"] = 1e6 * recorded.wallSeconds / static_cast<double>(recorded.frames);
    state.counters["recorder_us_per_frame"] = recorderUs;
    state.counters["recorder_pct_of_frame"] = 100.0 * recorderUs / frameUs;
    state.counters["five_level_replay_KB"] = static_cast<double>(recorded.fileBytes) / 1024.0;
    state.counters["frames"] = static_cast<double>(recorded.frames) / static_cast<double>(state.iterations());
}
BENCHMARK(RecordingCost)->Iterations(2)->Unit(benchmark::kSecond);

void Checksum(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    const testsupport::TempDir dir("bench-replay");
    platform::Application::ResetQuit();
    AppOptions options;
    options.dataDir = dir.String();
    options.assetsDir = GROWER_ASSETS_DIR;
    options.seed = 5;
    {
        GameSession session(options);
        if (session.Start(false) != 0) {
            state.SkipWithError("the game session did not start");
            return;
        }
        platform::Engine& engine = session.Engine();
        AutoplaySettings bot;
        AutoplayRunner runner(engine, bot);
        std::ostringstream out;
        runner.Run(options.frameTime, 900, out);  // 15 s into the first level
        for (auto _ : state) benchmark::DoNotOptimize(StateChecksum::Compute(engine));
        engine.Quit();
    }
}
BENCHMARK(Checksum)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

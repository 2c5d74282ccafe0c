// The cost of the sound on a headless frame: one play of the shipped shot clip that is heard
// (recorded, a voice taken), one that the cooldown drops, and a frame with no sound at all
// (the service joins no frame hook, so an engine tick costs the same with or without it).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/assets/DataAssets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

std::shared_ptr<platform::AudioClip> ShotClip() {
    auto clip = platform::DataAssets::Load<platform::AudioClip>("audio/Shot.json");
    if (!clip) clip = std::make_shared<platform::AudioClip>();
    return clip;
}

void BM_PlayHeard(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Engine engine;
    platform::Audio& audio = engine.Service<platform::Audio>();
    auto clip = ShotClip();
    clip->cooldown = 0.0f;
    clip->maxVoices = 1000;
    for (auto _ : state) {
        // A frame apart, so that voices end and the record keeps growing as in a match.
        engine.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(audio.Play(clip));
        if (audio.Record().size() >= platform::Audio::recordLimit) audio.ClearRecord();
    }
}
BENCHMARK(BM_PlayHeard);

void BM_PlayDroppedByCooldown(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Engine engine;
    platform::Audio& audio = engine.Service<platform::Audio>();
    auto clip = ShotClip();
    clip->cooldown = 1000.0f;
    audio.Play(clip);
    for (auto _ : state) benchmark::DoNotOptimize(audio.Play(clip));
}
BENCHMARK(BM_PlayDroppedByCooldown);

void BM_EmptyTick(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Engine engine;
    if (state.range(0) != 0) engine.Service<platform::Audio>();
    for (auto _ : state) engine.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyTick)->Arg(0)->Arg(1)->ArgName("withAudio");

}  // namespace

BENCHMARK_MAIN();

// The cost of one hashed SetValue (save file + hash file, both atomic) for stores of
// different sizes, beside the bare cost of the two atomic writes of the same bytes, and
// both side by side in one benchmark with their ratio (HashedOverBare/keys/where: medians of
// the CPU time of the calling thread, alternating the two so that both see the same machine;
// `where` is the changed member's place in the file, see ChangedKey). A write's own work grows
// with the part of the file after the changed member: the goal, 1.5x the bare writes at 1,000
// keys, holds for a member late in the file; a change to the first member hashes it all.
// Files go to a fresh folder on tmpfs (/dev/shm), where fsync costs nothing: what is left is
// the work of the store itself against the system calls of the bare writes. The run stops
// with an error when /dev/shm is not a tmpfs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lite/utils/SaveSystemJson.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using Ombrevale::Lite::Utils::SaveMode;
using Ombrevale::Lite::Utils::SaveSystemJson;

namespace {

// On a tmpfs, so that the figures are the stores' work and not the disk's; removed at exit.
std::string DataFolder() {
    static const testsupport::TempDir folder = [] {
        constexpr long tmpfsMagic = 0x01021994;
        struct statfs fs {};
        if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != tmpfsMagic) {
            std::fprintf(stderr, "bench_lite: needs a tmpfs at /dev/shm to write its files to\n");
            std::exit(1);
        }
        return testsupport::TempDir("bench-lite", "/dev/shm");
    }();
    return folder.String();
}

// A store of `keys` keys whose values look like game data.
void Fill(SaveSystemJson& store, int keys) {
    for (int k = 0; k < keys; ++k)
        store.SetValue("key" + std::to_string(k), "value of key " + std::to_string(k), SaveMode::Skip);
    store.SaveData(SaveMode::Force);
}

void BM_SetValueHashed(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Application::SetPersistentDataPath(DataFolder());
    const std::string name = "Hashed" + std::to_string(state.range(0));
    SaveSystemJson store(name, true);
    store.HashInit();
    Fill(store, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) store.SetValue("score", ++i);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(DataFolder() + "/" + name));
}

void BM_BareAtomicWrites(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Application::SetPersistentDataPath(DataFolder());
    const std::string name = "Bare" + std::to_string(state.range(0));
    {
        SaveSystemJson store(name, true);
        store.HashInit();
        Fill(store, static_cast<int>(state.range(0)));
        store.SetValue("score", 1);
    }
    std::string save, hash;
    platform::AtomicFile::Read(DataFolder() + "/" + name, save);
    platform::AtomicFile::Read(DataFolder() + "/" + name + "_hash", hash);
    for (auto _ : state) {
        platform::AtomicFile::Write(DataFolder() + "/" + name, save);
        platform::AtomicFile::Write(DataFolder() + "/" + name + "_hash", hash);
    }
    state.counters["file_bytes"] = static_cast<double>(save.size());
}

double ThreadMicroseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The key a write changes, by the second argument: 0 "score", after every other member of the
// file (the file's text and its hash change from there on only), 1 the first member, 2 one in
// the middle.
std::string ChangedKey(benchmark::State& state) {
    switch (state.range(1)) {
        case 1:
            return "key0";
        case 2:
            return "key" + std::to_string(state.range(0) / 2);
        default:
            return "score";
    }
}

// One iteration is one hashed SetValue and then the bare writes of the bytes it wrote.
void BM_HashedOverBare(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    platform::Application::SetPersistentDataPath(DataFolder());
    const std::string name = "Side" + std::to_string(state.range(0)) + "_" + std::to_string(state.range(1));
    const std::string key = ChangedKey(state);
    const std::string bareName = DataFolder() + "/Bare" + name;
    SaveSystemJson store(name, true);
    store.HashInit();
    Fill(store, static_cast<int>(state.range(0)));
    std::vector<double> hashed, bare;
    std::string save, hash;
    int i = 0;
    for (auto _ : state) {
        const double t0 = ThreadMicroseconds();
        store.SetValue(key, ++i);
        const double t1 = ThreadMicroseconds();
        state.PauseTiming();
        platform::AtomicFile::Read(store.Path(), save);
        platform::AtomicFile::Read(store.Path() + "_hash", hash);
        state.ResumeTiming();
        const double t2 = ThreadMicroseconds();
        platform::AtomicFile::Write(bareName, save);
        platform::AtomicFile::Write(bareName + "_hash", hash);
        const double t3 = ThreadMicroseconds();
        hashed.push_back(t1 - t0);
        bare.push_back(t3 - t2);
    }
    state.counters["hashed_us"] = Median(hashed);
    state.counters["bare_us"] = Median(bare);
    state.counters["ratio"] = Median(hashed) / Median(bare);
}

BENCHMARK(BM_SetValueHashed)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareAtomicWrites)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashedOverBare)
    ->Args({10, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

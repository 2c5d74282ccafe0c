// The cost of one hashed SetValue (save file + hash file, both atomic) for stores of
// different sizes, beside the bare cost of the two atomic writes of the same bytes.
// Files go to a fresh folder under the working directory (run it on the disk you care
// about: fsync dominates).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "lite/utils/SaveSystemJson.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

using Ombrevale::Lite::Utils::SaveMode;
using Ombrevale::Lite::Utils::SaveSystemJson;

namespace {

std::string DataFolder() {
    static const std::string folder = [] {
        char dir[] = "./bench-lite-XXXXXX";
        if (::mkdtemp(dir) == nullptr) return std::string(".");
        return std::filesystem::absolute(dir).string();
    }();
    return folder;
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

BENCHMARK(BM_SetValueHashed)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareAtomicWrites)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(DataFolder());
    return 0;
}

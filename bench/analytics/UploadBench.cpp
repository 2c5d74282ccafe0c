// The analytics upload's costs: per event queued on the frame thread (with and without an
// uploader delivering at the same time), and batches per second to a loopback collector.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/CollectorSettings.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/Outbox.h"
#include "tests/support/TempDir.h"

using platform::sdk::GameAnalytics;

namespace {

constexpr const char* gameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* secretKey = "16cc472e91296c839529e85491535e7e48899a1d";

// Answers every request at once: init with the server time, events with 200.
struct LoopbackCollector {
    // The routes are set before the server listens. Binding first makes the port known to Url(),
    // then a thread of its own serves requests while the constructor waits for the server to run,
    // for 2,000 sleeps of 1 ms at most.
    LoopbackCollector() {
        server.Post(R"(/v2/[^/]+/init)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"enabled\":true,\"server_ts\":" + std::to_string(std::time(nullptr)) + "}",
                            "application/json");
        });
        server.Post(R"(/v2/[^/]+/events)", [this](const httplib::Request&, httplib::Response& res) {
            // Counts requests, whatever number of events each one carries.
            ++batches;
            res.set_content("{}", "application/json");
        });
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackCollector() {
        // Makes the listening call return; without it the join below would wait forever.
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Raised on the server's side and polled by the benchmark's thread, hence atomic.
    std::atomic<int> batches{0};
};

// The caller keeps the returned folder for as long as the engine uses it, and calls this before
// making the engine so that the path is already set.
testsupport::TempDir FreshDataFolder() {
    testsupport::TempDir dir("bench-analytics");
    platform::Application::SetPersistentDataPath(dir.String());
    return dir;
}

// Keys, collector options and user id are all set before Initialize, which starts the SDK with
// them. It needs a live Engine in both benchmarks' order.
void StartSdk(const std::string& url) {
    platform::sdk::CollectorOptions options;
    options.url = url;
    options.batchIntervalSeconds = 0.05;
    GameAnalytics::ConfigureKeys({gameKey, secretKey, "bench"});
    GameAnalytics::ConfigureCollector(options);
    GameAnalytics::SetCustomId("bench-user");
    GameAnalytics::Initialize();
}

// One design event queued from the frame thread; arg 1: an uploader delivers meanwhile.
void BM_FrameThreadCostPerEventQueued(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    const testsupport::TempDir dir = FreshDataFolder();
    // Declared outside the engine's scope, so the server still answers while the session ends and
    // the engine is destroyed.
    LoopbackCollector collector;
    {
        platform::Engine engine;
        StartSdk(state.range(0) != 0 ? collector.Url() : std::string());
        // Only this call is timed; starting the SDK and ending the session fall outside the loop.
        for (auto _ : state) GameAnalytics::NewDesignEvent("bench:event", 1.0f);
        state.SetItemsProcessed(state.iterations());
        GameAnalytics::EndSession();
    }
}
BENCHMARK(BM_FrameThreadCostPerEventQueued)
    ->ArgName("uploading")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// Batches of 500 events a second from a full outbox to the loopback collector.
void BM_BatchesPerSecond(benchmark::State& state) {
    platform::Log::SetConsoleEnabled(false);
    // The queue loop makes 20 * 500 - 1 = 9,999 events, one short of twenty full batches.
    constexpr int batches = 20;
    for (auto _ : state) {
        state.PauseTiming();
        // Optional, like the engine, so that both can be torn down by hand while the clock is
        // paused: session first, then engine, then folder.
        std::optional<testsupport::TempDir> dir(FreshDataFolder());
        LoopbackCollector collector;
        std::optional<platform::Engine> engine(std::in_place);
        // Held until Initialize, then stored in one transaction.
        for (int i = 0; i < batches * 500 - 1; ++i) GameAnalytics::NewDesignEvent("bench:event", 1.0f);
        // The clock covers starting the SDK, storing the held events and delivering them, but not
        // queueing them.
        state.ResumeTiming();
        StartSdk(collector.Url());
        // A limit of 60 s, so that a delivery that stalls cannot hang the benchmark.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (collector.batches.load() < batches && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.PauseTiming();
        GameAnalytics::EndSession();
        engine.reset();
        dir.reset();
        state.ResumeTiming();
    }
    // Three iterations make 20 * 3 = 60 batches, which kIsRate divides by the measured seconds.
    state.counters["batches/s"] =
        benchmark::Counter(static_cast<double>(batches) * state.iterations(), benchmark::Counter::kIsRate);
}
// Real time, because this thread mostly sleeps while others deliver, and its own CPU time would
// miss that work.
BENCHMARK(BM_BatchesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

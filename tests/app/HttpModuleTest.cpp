// The HTTP client is the HTTP module's alone: the built `grower` on its headless paths loads
// neither cpp-httplib nor the TLS library (the dynamic loader's own account, LD_DEBUG=files),
// and the module opens on its own with every symbol bound (RTLD_NOW) and gives a client that
// reports a refused connection as no answer.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "platform/sdk/HttpClient.h"
#include "platform/sdk/http/HttpModule.h"
#include "tests/support/ShellCommand.h"

namespace fs = std::filesystem;

namespace {

TEST(HttpModule, AHeadlessRunWithoutACollectorLoadsNoHttpLibrary) {
    const fs::path folder = fs::path(GROWER_TEST_WORK_DIR) / ("headless-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const testsupport::CommandOutcome run = testsupport::RunShellCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT='" + (folder / "ld").string() +
        "' '" + GROWER_EXECUTABLE + "' --assets " + GROWER_ASSETS_DIR +
        " --headless --autoplay --levels 1 --seed 1 --data-dir '" + (folder / "data").string() + "' 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string loaded;
    const std::regex mapped(R"(file=(\S+) \[0\];)");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), mapped); it != std::sregex_iterator();
             ++it)
            loaded += fs::path((*it)[1].str()).filename().string() + " ";
    }
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << loaded;  // the trace saw the run
    EXPECT_EQ(loaded.find("httplib"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("libssl"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("grower_http"), std::string::npos) << loaded;
    fs::remove_all(folder);
}

TEST(HttpModule, OpensWithEverySymbolBoundAndReportsARefusedConnection) {
    void* handle = ::dlopen(GROWER_HTTP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    using Create = platform::sdk::HttpClient* (*)(const char*, double);
    const auto create = reinterpret_cast<Create>(::dlsym(handle, GROWER_HTTP_CREATE));
    ASSERT_NE(create, nullptr) << ::dlerror();
    // Port 1 on the loopback address: nothing listens there.
    const std::unique_ptr<platform::sdk::HttpClient> client(create("http://127.0.0.1:1", 1.0));
    ASSERT_NE(client, nullptr);
    const platform::sdk::HttpClient::Response answer =
        client->Post("/v2/key/init", {{"Content-Encoding", "gzip"}}, "body", "application/json");
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.error.empty());
}

}  // namespace

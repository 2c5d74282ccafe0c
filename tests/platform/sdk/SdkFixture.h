#pragma once
// An engine, a fresh persistent data folder (where the outbox lives) and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/Outbox.h"

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        char dir[] = "/tmp/platform-sdk-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dataDir = dir;
        platform::Application::SetPersistentDataPath(dataDir);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // The game's own events: the session framing rows ("user", "session_end") that the SDK
    // adds once it has keys are checked by the upload tests.
    std::vector<platform::sdk::OutboxEvent> Stored() const {
        platform::sdk::GameAnalytics::Flush();  // the SDK's writer thread has stored what it got
        std::vector<platform::sdk::OutboxEvent> out;
        for (auto& e : platform::sdk::Outbox(platform::sdk::Outbox::DefaultPath()).ReadAll())
            if (e.category != "user" && e.category != "session_end") out.push_back(std::move(e));
        return out;
    }
    std::vector<std::string> StoredIds() const {
        std::vector<std::string> out;
        for (const auto& e : Stored()) out.push_back(e.service + "/" + e.category + "/" + e.eventId);
        return out;
    }

    std::string dataDir;
    platform::Engine engine;
    platform::LogCapture log;
};

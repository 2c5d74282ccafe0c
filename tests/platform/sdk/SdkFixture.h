#pragma once
// An engine, a fresh persistent data folder (where the outbox lives) and a log capture.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/Outbox.h"
#include "tests/support/TempDir.h"

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dataDir);
    }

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

    // Before the engine: the folder goes after the engine and the SDK it shuts down.
    testsupport::TempDir folder{"platform-sdk"};
    std::string dataDir = folder.String();
    platform::Engine engine;
    platform::LogCapture log;
};

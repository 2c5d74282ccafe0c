/*
 * Gives each test its own temporary folder as the persistent data path, a clock that reads a plain
 * member, and helpers that read and write files there by bare name. Tests move time by assigning
 * that member and look at the files directly, past the code under test. The path, clock and rename
 * hook are process-wide, so set-up installs the first two and tear-down clears the clock and the
 * hook.
 */
#pragma once
// A fresh persistent data folder, a controllable real clock and a log capture per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/support/TempDir.h"

class SaveStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(_dir);
        // The lambda holds a pointer to this fixture, so the clock must be reset before the
        // fixture is destroyed.
        platform::Time::SetRealClock([this] { return now; });
    }
    void TearDown() override {
        platform::Time::SetRealClock({});
        // A test that stops early may have left its hook in place, which would affect the writes
        // of the next test.
        platform::AtomicFile::SetBeforeRenameHook({});
    }

    std::string PathOf(const std::string& name) const { return _dir + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json ReadJson(const std::string& name) const { return nlohmann::json::parse(Read(name)); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    double now = 10.0;
    platform::LogCapture log;
    // Declared before _dir, whose initialiser reads it; members are initialised in declaration
    // order.
    testsupport::TempDir _folder{"lite-save"};
    std::string _dir = _folder.String();
};

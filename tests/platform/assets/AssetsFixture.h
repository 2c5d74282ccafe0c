/*
 * Holds the global state that asset tests depend on. The constructor saves the assets path,
 * silences the console and names layer 8; the destructor puts back the path and the default layer
 * names. Near compares vectors that rounding has touched.
 */
#pragma once
// An engine whose assets folder is tests/fixtures/assets, with the caches emptied.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>

#include "platform/assets/DataAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "tests/platform/assets/TestTypes.h"

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() : _oldAssets(platform::Application::AssetsPath()) {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetAssetsPath(GROWER_FIXTURES_DIR "/assets");
        platform::DataAssets::ClearCache();
        platform::Templates::ClearCache();
        platform::Layers::SetName(8, "Player");
        Events().clear();
    }
    ~AssetsTest() override {
        platform::Application::SetAssetsPath(_oldAssets);
        platform::Layers::ResetToDefaults();
    }

    // Filled in the initializer list, before the constructor body replaces the path that it has to
    // remember.
    std::string _oldAssets;
    platform::Engine engine;
    platform::LogCapture log;
};

// Vectors equal within the rounding of Euler-angle and matrix round trips.
inline bool Near(platform::Vector3 a, platform::Vector3 b) {
    // The tolerance of 0.0001 is absolute and applies to x, y and z separately.
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

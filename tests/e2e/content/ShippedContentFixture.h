#pragma once
// A case of a table over the shipped content: the game's assets folder, empty template and
// data-asset caches, and the project settings loaded as the game loads them (layers, tags and
// the known installers come from there); the log is captured, and the layers are reset after.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace contenttest {

class ShippedContentFixture : public ::testing::TestWithParam<std::string> {
protected:
    ShippedContentFixture() {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        platform::DataAssets::ClearCache();
        platform::Templates::ClearCache();
        settingsLoaded = platform::ProjectSettings::Load("ProjectSettings.json");
    }
    ~ShippedContentFixture() override { platform::Layers::ResetToDefaults(); }

    platform::LogCapture log;
    platform::Engine engine;
    bool settingsLoaded = false;
};

}  // namespace contenttest

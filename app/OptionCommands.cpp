#include "app/OptionCommands.h"

#include <iostream>

#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/debugpanel/OptionRegistry.h"

namespace {

constexpr int MainSceneIndex = 1;
// Boot takes a few seconds of game time (splash, wait before activation); this is plenty.
constexpr float MaxBootSeconds = 60.0f;

}  // namespace

int RunOptionCommand(GameSession& session) {
    platform::Engine& engine = session.engine();
    const AppOptions& options = session.options();
    const auto mainActive = [&] {
        const platform::Scene* active = engine.Scenes().GetActiveScene();
        return active != nullptr && active->buildIndex == MainSceneIndex;
    };
    for (float t = 0.0f; !mainActive(); t += options.frameTime) {
        if (t > MaxBootSeconds) {
            platform::Log::Error("The main scene did not become active; no options to show");
            return 1;
        }
        engine.Tick(options.frameTime);
    }
    // Options register after the first scene load; give the main scene its first frame too.
    engine.Tick(options.frameTime);
    if (options.listOptions) return platform::debugpanel::ListOptions(std::cout);
    const int code = platform::debugpanel::RunOption(options.runOption, std::cerr);
    engine.Tick(options.frameTime);
    engine.Quit();
    return code;
}

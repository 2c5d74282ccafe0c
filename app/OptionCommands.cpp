#include "app/OptionCommands.h"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "app/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/debugpanel/OptionRegistry.h"

namespace {

constexpr int mainSceneIndex = 1;
// Boot takes a few seconds of game time (splash, wait before activation); this is plenty.
constexpr double maxBootSeconds = 60.0;
// The deadline is counted in frames: a sum of tiny frame times stops growing and would never
// pass a deadline in seconds. A frame time too small for the boot to end within this many
// frames fails instead of running for ever.
constexpr std::int64_t maxBootFrames = 100000;

std::int64_t BootFrames(float frameTime) {
    const double frames = std::ceil(maxBootSeconds / static_cast<double>(frameTime));
    return frames >= static_cast<double>(maxBootFrames) ? maxBootFrames : static_cast<std::int64_t>(frames);
}

}  // namespace

int RunOptionCommand(GameSession& session) {
    platform::Engine& engine = session.Engine();
    const AppOptions& options = session.Options();
    const auto mainActive = [&] {
        const platform::Scene* active = engine.Scenes().GetActiveScene();
        return active != nullptr && active->buildIndex == mainSceneIndex;
    };
    const std::int64_t deadline = BootFrames(options.frameTime);
    for (std::int64_t frame = 0; !mainActive(); ++frame) {
        if (frame >= deadline) {
            platform::Log::Error("The main scene did not become active within " + std::to_string(deadline) +
                                 " frames; no options to show");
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

// grower: parses the command line and runs the game, in a window when there is a display
// (or a screenshot is asked for), headless otherwise. The window is a module (WindowModule),
// opened only for a window run, so that the executable itself links no window library; the
// video decoder and the HTTP client are modules too, opened when first needed.
#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"
#include "app/ContentLocator.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/HttpModule.h"
#include "app/SaveCommands.h"
#include "app/VideoModule.h"
#include "app/WindowModule.h"
#include "platform/core/Application.h"

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto code = AppOptions::Parse(argc, argv, options)) return *code;
    const std::string executable = ContentLocator::ExecutablePath();
    VideoModule::Install(executable);
    HttpModule::Install(executable);
    // Named before the window opens, so that the window carries the game's name.
    platform::Application::SetApplicationName(GameSession::applicationName);
    if (!options.saveCommand.empty()) return RunSaveCommand(options, std::cout, std::cerr);

    if (options.headless) return HeadlessRunner(options).Run();
    if (!HasDisplay() && options.screenshot.empty()) {
        if (auto code = options.RefuseHeadless(
                "grower: no display found (DISPLAY and WAYLAND_DISPLAY are unset)", std::cerr))
            return *code;
        std::cerr << "grower: no display found; running headless\n";
        return HeadlessRunner(options).Run();
    }
    return WindowModule::Run(options, executable);
}

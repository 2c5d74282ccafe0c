// grower: parses the command line and runs the game, in a window when there is a display
// (or a screenshot is asked for), headless otherwise.
#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"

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

    if (options.headless) return HeadlessRunner(options).Run();
    if (!HasDisplay() && options.screenshot.empty()) {
        std::cerr << "grower: no display found; running headless\n";
        return HeadlessRunner(options).Run();
    }

    WindowRunSettings settings;
    settings.frames = options.frames;
    settings.screenshotPath = options.screenshot;
    // Screenshots are taken at the fixed frame time so that they show the same moment each run.
    if (!options.screenshot.empty()) settings.frameTime = options.frameTime;
    WindowRunner window(settings);
    if (!window.Open()) {
        if (!options.screenshot.empty()) {
            std::cerr << "grower: --screenshot needs a display, and none could be opened\n";
            return 1;
        }
        std::cerr << "grower: the window could not be opened; running headless\n";
        return HeadlessRunner(options).Run();
    }
    GameSession session(options);
    if (int code = session.Start(true); code != 0) return code;
    return window.Run(session.engine());
}

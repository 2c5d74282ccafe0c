// grower: parses the command line and runs the game. Without a window module (or without a
// display) the game runs headless.
#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (auto code = AppOptions::Parse(argc, argv, options)) return *code;

    if (!options.headless) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
            std::cerr << "grower: no display found; running headless\n";
        else
            std::cerr << "grower: this build has no window mode yet; running headless\n";
    }
    return HeadlessRunner(options).Run();
}

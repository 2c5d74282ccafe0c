/*
 * Opens the window module, looks up its entry point and calls it with the options, handing back
 * its return value as the exit code.
 */
#include "app/WindowModule.h"

#include <iostream>

#include "app/AppModule.h"

#ifndef GROWER_WINDOW_MODULE_BUILD_PATH
#define GROWER_WINDOW_MODULE_BUILD_PATH ""
#endif

int WindowModule::Run(const AppOptions& options, const std::string& executablePath) {
    // Lives until `run` has returned, so it outlasts the call it serves.
    const AppModule module("window", fileName, GROWER_WINDOW_MODULE_BUILD_PATH);
    std::string reason;
    const auto run =
        reinterpret_cast<GrowerWindowRun>(module.Open(executablePath, GROWER_WINDOW_RUN, reason));
    if (run == nullptr) {
        std::cerr << "grower: " << reason << "; reinstall the game, or run with --headless\n";
        return 1;
    }
    return run(&options);
}

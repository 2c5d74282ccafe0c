#pragma once
// Runs the game without a window: makes the engine, applies the options (folders, device
// id, seed), loads the project settings and the first scene, then ticks at a fixed frame
// time for the asked number of frames or until the game (or a SIGINT/SIGTERM) asks to quit.
//
// Returns the process exit code: 0 after a normal run, 1 when the content could not be
// loaded, 2 when an option does not fit the content (a scene index past the build list).
#include "app/AppOptions.h"

class HeadlessRunner {
public:
    explicit HeadlessRunner(const AppOptions& options) : _options(options) {}
    int Run();

private:
    // Applies the options that do not need an engine.
    void ApplyOptions();
    // Loads the project settings and asks for the first scene; false (after logging) on failure.
    bool LoadContent(int& exitCode);

    const AppOptions& _options;
};

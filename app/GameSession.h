#pragma once
// One run of the game, whatever drives its frames: applies the command-line options that
// need no engine (folders, device id, log file), makes the engine, seeds the shared random
// generator, registers the device bridge's desktop classes, loads the project settings,
// fills the project's dependency-injection container and asks for the first scene.
//
// Start returns 0 when the game can run, or the process exit code to end with: 1 when the
// data folder cannot be made or written ("grower: the data folder <path> cannot be made
// (<reason>) ..." / "... cannot be written ...") or the content could not be loaded, 2 when
// an option does not fit the content (--scene beyond the build list).
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"

class GameSession {
public:
    explicit GameSession(const AppOptions& options) : _options(options) {}

    // windowed: whether a window draws this run (device classes may then use SDL).
    int Start(bool windowed);
    platform::Engine& engine() { return *_engine; }
    const AppOptions& options() const { return _options; }

private:
    void ApplyOptions();
    // Empty when the data folder exists (made if need be) and takes a file; else the problem.
    static std::string CheckDataFolder();
    int LoadContent();

    const AppOptions& _options;
    std::unique_ptr<platform::Engine> _engine;
};

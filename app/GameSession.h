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
#include "game/menus/GameSettings.h"
#include "platform/core/Engine.h"

namespace Ombrevale::Native {
class HapticManager;
}

class GameSession {
public:
    explicit GameSession(const AppOptions& options) : _options(options) {}

    // windowed: whether a window draws this run (device classes may then use SDL).
    int Start(bool windowed);
    platform::Engine& engine() { return *_engine; }
    const AppOptions& options() const { return _options; }

    // The player's settings as loaded at the start (bad stored values already replaced).
    const GameSettings& settings() const { return _settings; }
    // Stores the settings and applies what the engine side steers: volumes, the haptic switch,
    // the mouse scale and the frame-rate text (also in every scene loaded later). Fullscreen is
    // the window's.
    void ApplySettings(const GameSettings& settings);
    // The game's haptic manager (the project container's), or nullptr.
    std::shared_ptr<Ombrevale::Native::HapticManager> hapticManager() const { return _haptics; }

private:
    void ApplyOptions();
    // Empty when the data folder exists (made if need be) and takes a file; else the problem.
    static std::string CheckDataFolder();
    int LoadContent();

    const AppOptions& _options;
    void ApplyToEngine();

    std::unique_ptr<platform::Engine> _engine;
    GameSettings _settings;
    std::shared_ptr<Ombrevale::Native::HapticManager> _haptics;
};

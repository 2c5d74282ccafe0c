#pragma once
// One run of the game, whatever drives its frames: names the application ("grower", the
// data folder's name), applies the command-line options that need no engine (folders,
// device id, log file), finds the content (--assets, else ContentLocator), makes the engine, seeds the shared
// random generator, registers the device bridge's desktop classes, loads the project settings, fills the
// project's dependency-injection container and asks for the first scene.
//
// Start returns 0 when the game can run, or the process exit code to end with: 1 when the
// content could not be found or loaded or the data folder cannot be made or written
// ("grower: the data folder <path> cannot be made (<reason>) ..." / "... cannot be
// written ..."), 2 when an option does not fit the content (--scene beyond the build list).
#include <cstdint>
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
    // The game's name: its data folder ($XDG_DATA_HOME/grower) and window title.
    static constexpr const char* applicationName = "grower";
    // The shipped level list, where --level horde looks up the first horde level.
    static constexpr const char* levelListPath = "levels/LevelList.json";
    // Sets the content folder: --assets when given, else the one ContentLocator finds for
    // this executable. False (logged, with the fix) when there is none.
    static bool LocateContent(const AppOptions& options);

    explicit GameSession(const AppOptions& options) : _options(options) {}

    // windowed: whether a window draws this run (device classes may then use SDL).
    int Start(bool windowed);
    platform::Engine& Engine() { return *_engine; }
    const AppOptions& Options() const { return _options; }
    // The seed the shared random generator was started with (given or fresh).
    std::uint64_t Seed() const { return _seed; }

    // The player's settings as loaded at the start (bad stored values already replaced).
    const GameSettings& Settings() const { return _settings; }
    // Stores the settings and applies what the engine side steers: volumes, the haptic switch,
    // the mouse scale and the frame-rate text (also in every scene loaded later). Fullscreen is
    // the window's.
    void ApplySettings(const GameSettings& settings);
    // The game's haptic manager (the project container's), or nullptr.
    std::shared_ptr<Ombrevale::Native::HapticManager> HapticManager() const { return _haptics; }

private:
    // False when no content folder was given or found (logged).
    bool ApplyOptions();
    // Empty when the data folder exists (made if need be) and takes a file; else the problem.
    static std::string CheckDataFolder();
    int LoadContent();
    // --level: stores the count of levels won that starts the run at that level. 0 when done
    // (or not asked for), 2 (reported as a bad argument) when the content has no such level.
    int ApplyLevelChoice();

    const AppOptions& _options;
    void ApplyToEngine();

    std::unique_ptr<platform::Engine> _engine;
    std::uint64_t _seed = 0;
    GameSettings _settings;
    std::shared_ptr<Ombrevale::Native::HapticManager> _haptics;
};

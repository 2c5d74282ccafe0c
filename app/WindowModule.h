#pragma once
// The game's window: the SDL2 window, the OpenGL renderer, the options panel, SDL's sound
// device and game controllers live in a module of their own (grower_window.so), which the
// executable opens only when it runs in a window. Headless runs, the save commands,
// --list-options, --version and --help therefore load none of SDL, SDL_mixer, GL, libepoxy
// or Dear ImGui.
//
// The module holds the window code alone: the engine, the game and the app's session are the
// executable's, which exports its symbols for the module to bind to, so that there is one copy
// of every registry and singleton (with the libraries built shared, both bind to those).
//
// Run() opens the module (where AppModule looks: <libdir>/grower beside bin/, or the build
// folder for the build's own executable) and runs the windowed game in it. When the module is
// missing or cannot be loaded it prints "grower: <AppModule's reason>; reinstall the game, or
// run with --headless" to stderr and returns 1.
#include <string>

struct AppOptions;

#define GROWER_WINDOW_RUN "grower_window_run"

// The module's one entry point: the windowed game with these options (WindowGame); the
// process exit code.
extern "C" {
using GrowerWindowRun = int (*)(const AppOptions* options);
}

class WindowModule {
public:
    static constexpr const char* fileName = "grower_window.so";

    static int Run(const AppOptions& options, const std::string& executablePath);
};

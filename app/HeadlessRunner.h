#pragma once
// Runs the game without a window at a fixed frame time, for the asked number of frames or
// until the game (or a SIGINT/SIGTERM) asks to quit. An optional per-frame hook lets a
// driver (the autoplay bot's runner) look at the game after each frame and stop the run.
//
// With --record it writes a replay of the run (exit code 1 when that fails); with --replay
// it plays one back instead (ReplayPlayback).
//
// Returns the process exit code: 0 after a normal run, or the session's start code; 1 when
// the run had nothing to play: a scene it loaded could not be read ("The scene <file> could
// not be read; nothing playable was loaded from it", which also ends an autoplay run at once)
// or the game found no playable level ("No playable level was loaded; see the errors above").
#include <functional>

#include "app/AppOptions.h"

class GameSession;

class HeadlessRunner {
public:
    // Called after every frame; returning false ends the run.
    using FrameHook = std::function<bool()>;

    explicit HeadlessRunner(const AppOptions& options) : _options(options) {}
    void SetFrameHook(FrameHook hook) { _hook = std::move(hook); }

    // Starts a session and runs it.
    int Run();
    // Runs a session that has already started.
    int Run(GameSession& session);

private:
    const AppOptions& _options;
    FrameHook _hook;
    std::function<bool()> _beforeQuit;
    bool _recordOk = true;
};

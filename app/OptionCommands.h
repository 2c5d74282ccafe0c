#pragma once
// The headless debug-option commands: `--list-options` and `--run-option NAME`.
//
// Both boot the game as usual, wait until the main scene (build index 1) is the active
// scene, then list the options of the debug panel's registry, or run one action and tick
// one more frame so that what it started (analytics events, saves) gets going. They return
// the process exit code: 0, 2 for an unknown action, 1 when the main scene never came.
class GameSession;

int RunOptionCommand(GameSession& session);

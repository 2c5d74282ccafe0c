#pragma once
// The game in a window, the window module's side of WindowModule: opens the window, makes
// the session (or the replay's), the player's controls and the debug panel, and runs the frame
// loop until the player quits, the bot has played its levels, the replay ends or the asked
// frames have run.
//
// Run returns the process exit code: the session's or replay's code when they cannot start,
// 1 when --screenshot was asked for and no window can be opened or the picture cannot be
// written, 2 when the run needs a window it cannot have (AppOptions::RefuseHeadless).
// Without a window and without such a need it says so on stderr and runs headless.
struct AppOptions;

class WindowGame {
public:
    static int Run(const AppOptions& options);
};

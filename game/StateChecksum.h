#pragma once
// A 64-bit digest of the game's state at the end of a frame, for replays: two runs that
// agree on it agree on what a player could see and on what decides the match.
//
// It covers, for every object of every loaded scene, in scene order: whether it is active
// and, for an active one, its local position, rotation and scale (their exact bits) and the
// hit points of the player or grower on it; and the engine's counters (live components,
// physics steps). Inactive objects (parked in pools) count only as inactive. Names
// and other authored data are left out: they cannot differ between two runs of the same
// content without a transform or a counter differing as well.
//
// What stands over the game without being part of it is left out too: every object tagged
// OUTSIDE_GAME_TAG and everything under it, with its live components (the window's pause
// menu and settings screen, the frame-rate text the player switches on and off), and a
// scene that holds nothing else adds nothing. A window session has those menus and its
// playback need not, and the player may hide the frame rate mid-session, yet both ran the
// same game.
//
// Reads only; allocates nothing besides the scene list the scene manager hands out (and a
// list of one flag per object the first times, kept by the calling thread).
#include <cstdint>

namespace platform {
class Engine;
}

class StateChecksum {
public:
    // The tag of an object that, with everything under it, is not the game's state.
    static constexpr const char* OUTSIDE_GAME_TAG = "OutsideGame";

    static std::uint64_t Compute(platform::Engine& engine);
};

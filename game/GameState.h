#pragma once
// The state of one match: waiting for the first touch, running, won, or lost.
#include <cstdint>

#include "platform/assets/EnumNames.h"

enum class GameState : std::int32_t { Start = 0, Active = 1, PlayerWon = 2, PlayerFail = 3 };

template <>
struct platform::EnumNames<GameState> {
    static constexpr std::pair<GameState, const char*> values[] = {{GameState::Start, "Start"},
                                                                   {GameState::Active, "Active"},
                                                                   {GameState::PlayerWon, "PlayerWon"},
                                                                   {GameState::PlayerFail, "PlayerFail"}};
};

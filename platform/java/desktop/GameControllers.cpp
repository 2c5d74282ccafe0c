#include "platform/java/desktop/GameControllers.h"

namespace platform::java {

namespace {

// A function-local static: implementations register from their own static initialisers,
// whose order against this file's is unknown.
GameControllers*& Slot() {
    static GameControllers* controllers = nullptr;
    return controllers;
}

}  // namespace

void GameControllers::Register(GameControllers* controllers) { Slot() = controllers; }

GameControllers* GameControllers::Registered() { return Slot(); }

}  // namespace platform::java

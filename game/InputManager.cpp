#include "game/InputManager.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(InputManager)

void InputManager::Reflect(platform::Fields<InputManager>&) {}

void InputManager::OnCreate() {
    // The replaced set is released, which disables its maps, so that an old set left
    // enabled cannot keep feeding listeners of a scene that is gone.
    inputActions = std::make_unique<InputActions>();
}

void InputManager::EnableActionMap(platform::InputActionMap& actionMap) {
    if (actionMap.Enabled()) return;
    if (inputActions != nullptr && inputActions->asset() != nullptr) inputActions->Disable();
    actionMap.Enable();
}

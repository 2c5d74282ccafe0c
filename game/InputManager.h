#pragma once
// Owns the input action set shared by the whole game and switches its maps.
//
// On creation it builds a new InputActions into the static `inputActions` (replacing, and
// releasing, a set an earlier manager made). EnableActionMap keeps at most one map on: it
// disables every map of the set before it enables the requested one, and does nothing when
// that map is already on. The manager must be in the main scene so that the set exists
// before any first-frame step reads it.
#include <memory>

#include "game/InputActions.h"
#include "platform/core/Component.h"
#include "platform/input/InputActionMap.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class InputManager final : public platform::Component {
public:
    static void Reflect(platform::Fields<InputManager>& f);

    // The shared action set (empty until the first manager is created).
    static inline std::unique_ptr<InputActions> inputActions;

    static void EnableActionMap(platform::InputActionMap& actionMap);

private:
    void OnCreate() override;
};

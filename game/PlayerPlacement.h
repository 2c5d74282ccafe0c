#pragma once
// Where the player stands in a level: the world pose of `placement`. `lastLine` is an
// authored area reference kept for content; the game does not read it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class PlayerPlacement final : public platform::Component {
public:
    static void Reflect(platform::Fields<PlayerPlacement>& f);

    platform::Ref<platform::SceneObject> placement;
    platform::Ref<platform::SceneObject> lastLine;
};

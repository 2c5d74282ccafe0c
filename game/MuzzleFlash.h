#pragma once
// Shows the muzzle flash (`_flash`, a scene object with an emissive mesh) for `_duration`
// seconds of game time after each shot of `_player`, turned by a fixed step each time so
// that a stream of shots flickers. Hidden on creation and whenever no shot is recent.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
class SceneObject;
}  // namespace platform

class Player;

class MuzzleFlash final : public platform::Component {
public:
    static void Reflect(platform::Fields<MuzzleFlash>& f);

    bool Shown() const { return _left > 0.0f; }

private:
    void OnCreate() override;
    void OnLateFrame() override;
    void Show(bool shown);

    platform::Ref<Player> _player;
    platform::Ref<platform::SceneObject> _flash;
    float _duration = 0.05f;

    std::int64_t _seenShots = -1;
    float _left = 0.0f;
    int _turn = 0;
};

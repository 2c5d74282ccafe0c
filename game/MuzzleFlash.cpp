/*
 * Detects shots by comparing the player's shot counter with its value in the previous late frame.
 * An increase restarts the countdown, any other frame runs it down, and the flash object is shown
 * while time is left.
 */
#include "game/MuzzleFlash.h"

#include "game/Player.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE(MuzzleFlash)

void MuzzleFlash::Reflect(platform::Fields<MuzzleFlash>& f) {
    f.Field("_player", &MuzzleFlash::_player);
    f.Field("_flash", &MuzzleFlash::_flash);
    f.Field("_duration", &MuzzleFlash::_duration);
}

void MuzzleFlash::OnCreate() { Show(false); }

void MuzzleFlash::Show(bool shown) {
    if (platform::SceneObject* flash = _flash.Get())
        if (flash->ActiveSelf() != shown) flash->SetActive(shown);
}

// Late, so that the shots of this frame's physics steps are all counted.
void MuzzleFlash::OnLateFrame() {
    const Player* player = _player.Get();
    if (player == nullptr) return;
    const std::int64_t shots = player->ShotsFired();
    // The first late frame only records the counter, since _seenShots is still -1. Several shots
    // within one frame make one flash.
    if (_seenShots >= 0 && shots > _seenShots) {
        _left = _duration;
        // Four poses in turn: 65, 110, 155, then 20 degrees.
        _turn = (_turn + 1) % 4;
        if (platform::SceneObject* flash = _flash.Get())
            flash->Transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f * static_cast<float>(_turn) + 20.0f});
    } else {
        _left -= platform::Time::DeltaTime();
    }
    _seenShots = shots;
    Show(_left > 0.0f);
}

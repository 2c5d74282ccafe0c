#pragma once
// What the player sees when hurt, on top of the health bar: a red flash at the screen's edges
// and a short shake of the rendered view, both scaled by the damage of the hit, and while
// the level runs with little health left a slow red pulse at the edges. It drives the
// ViewEffects on the camera (`_effects`); the camera itself never moves, so the aim through
// the screen centre is untouched. Haptics are not its business.
//
// On its first frame it joins the onHealthChanged of GameManager::Instance's player; each
// drop of the fraction is a hit of that much damage (a rise is a heal and shows nothing).
// Flash strength: damage fraction x `_flashPerDamage`, held within [`_flashMin`,
// `_flashMax`], fading out over `_flashDuration` seconds. Shake: damage fraction x
// `_shakePerDamage` pixels (of a 960-high screen), at most `_shakeMax`, dying out over
// `_shakeDuration` seconds. The shake's path comes from the time, not from the shared random
// generator, so it changes no game outcome. Without `_effects` it only keeps its numbers.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/render/ViewEffects.h"

namespace platform {
template <class T>
class Fields;
}

class HurtFeedback final : public platform::Component {
public:
    static void Reflect(platform::Fields<HurtFeedback>& f);

    // The player's health as a fraction of full (what onHealthChanged reports).
    void OnHealthChanged(float fraction);

    // The current strength of the flash, shake amplitude in pixels and pulse (0..1).
    float Flash() const;
    float ShakeAmplitude() const;
    float Pulse() const;
    float HealthFraction() const { return _fraction; }

private:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisable() override;
    bool LowHealthShown() const;

    platform::Ref<platform::ViewEffects> _effects;
    platform::Color _flashColor{0.85f, 0.05f, 0.05f, 1.0f};
    float _flashPerDamage = 4.0f;
    float _flashMin = 0.25f;
    float _flashMax = 0.65f;
    float _flashDuration = 0.35f;
    float _shakePerDamage = 150.0f;
    float _shakeMax = 18.0f;
    float _shakeDuration = 0.3f;
    float _lowHealth = 0.3f;
    float _pulsePeriod = 0.9f;
    float _pulseAlpha = 0.3f;

    float _fraction = 1.0f;
    float _flashStart = 0.0f;  // strength at the last hit
    float _flashAge = 1e9f;
    float _shakeStart = 0.0f;
    float _shakeAge = 1e9f;
    float _clock = 0.0f;
};

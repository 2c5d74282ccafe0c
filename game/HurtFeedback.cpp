/*
 * Turns each drop in the player's health into a start strength and a zeroed age for the flash and
 * the shake. The frame hook advances the ages and a running clock, works out the present strengths
 * from them and writes the result to the view effects. The low-health pulse has no age of its own:
 * it follows the clock and the last reported fraction.
 */
#include "game/HurtFeedback.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/Player.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE(HurtFeedback)

void HurtFeedback::Reflect(platform::Fields<HurtFeedback>& f) {
    f.Field("_effects", &HurtFeedback::_effects);
    f.Field("_flashColor", &HurtFeedback::_flashColor);
    f.Field("_flashPerDamage", &HurtFeedback::_flashPerDamage);
    f.Field("_flashMin", &HurtFeedback::_flashMin);
    f.Field("_flashMax", &HurtFeedback::_flashMax);
    f.Field("_flashDuration", &HurtFeedback::_flashDuration);
    f.Field("_shakePerDamage", &HurtFeedback::_shakePerDamage);
    f.Field("_shakeMax", &HurtFeedback::_shakeMax);
    f.Field("_shakeDuration", &HurtFeedback::_shakeDuration);
    f.Field("_lowHealth", &HurtFeedback::_lowHealth);
    f.Field("_pulsePeriod", &HurtFeedback::_pulsePeriod);
    f.Field("_pulseAlpha", &HurtFeedback::_pulseAlpha);
}

void HurtFeedback::OnFirstFrame() {
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr || !manager->currentPlayer) return;
    // The player's notification may outlast this component, so the callback holds a Ref and tests
    // it before use.
    platform::Ref<HurtFeedback> self(this);
    manager->currentPlayer->onHealthChanged.Join([self](float fraction) {
        if (self) self->OnHealthChanged(fraction);
    });
}

void HurtFeedback::OnHealthChanged(float fraction) {
    const float damage = _fraction - fraction;
    _fraction = fraction;
    // Written as a negation so that a NaN is turned away too. The fraction is stored before this
    // test, so a heal still raises the level from which the next hit is measured.
    if (!(damage > 0.0f)) return;
    // With the defaults a loss of 0.1 gives 0.4, a loss of 0.02 is raised from 0.08 to 0.25, and a
    // loss of 0.5 is cut from 2.0 to 0.65.
    _flashStart = std::clamp(damage * _flashPerDamage, _flashMin, _flashMax);
    _flashAge = 0.0f;
    // A second hit during a shake never makes it weaker.
    _shakeStart = std::max(ShakeAmplitude(), std::min(damage * _shakePerDamage, _shakeMax));
    _shakeAge = 0.0f;
}

float HurtFeedback::Flash() const {
    if (_flashDuration <= 0.0f || _flashAge >= _flashDuration) return 0.0f;
    // Squaring makes the fade fast at first: halfway through, a flash of 0.4 is down to 0.1.
    const float left = 1.0f - _flashAge / _flashDuration;
    return _flashStart * left * left;
}

float HurtFeedback::ShakeAmplitude() const {
    if (_shakeDuration <= 0.0f || _shakeAge >= _shakeDuration) return 0.0f;
    return _shakeStart * (1.0f - _shakeAge / _shakeDuration);
}

bool HurtFeedback::LowHealthShown() const {
    const GameManager* manager = GameManager::Instance;
    const bool playing = manager != nullptr && manager->CurrentState() == GameState::Active;
    return playing && _fraction > 0.0f && _fraction <= _lowHealth;
}

float HurtFeedback::Pulse() const {
    if (!LowHealthShown() || _pulsePeriod <= 0.0f) return 0.0f;
    // Runs from 0 up to 1 and back once per period, with the peak at 0.45 s for a period of 0.9.
    return 0.5f - 0.5f * std::cos(_clock / _pulsePeriod * 6.2831853f);
}

void HurtFeedback::OnFrame() {
    const float dt = platform::Time::DeltaTime();
    _clock += dt;
    _flashAge += dt;
    _shakeAge += dt;
    platform::ViewEffects* effects = _effects.Get();
    if (effects == nullptr) return;
    // The stronger of the two wins instead of their sum, so a hit during the pulse cannot exceed
    // its own strength.
    const float strength = std::max(Flash(), Pulse() * _pulseAlpha);
    effects->vignette = {_flashColor.r, _flashColor.g, _flashColor.b, strength};
    const float a = ShakeAmplitude();
    // Two unrelated frequencies per axis make a jitter that does not read as a wobble.
    effects->shake = {a * std::sin(_clock * 71.0f) * std::cos(_clock * 23.0f),
                      a * std::sin(_clock * 53.0f + 1.3f) * std::cos(_clock * 31.0f)};
}

// No frame runs while disabled to fade the effects out, so they are cleared here.
void HurtFeedback::OnDisable() {
    if (platform::ViewEffects* effects = _effects.Get()) {
        effects->shake = {0.0f, 0.0f};
        effects->vignette.a = 0.0f;
    }
}

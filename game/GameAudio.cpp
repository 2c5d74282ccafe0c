/*
 * Events reach the sounds by two routes: notifications joined in OnEnable and OnFirstFrame, and
 * static entry points called from other game code. Both end in PlayClip, which hands the clip to
 * the engine with a pitch shift and a pan. Except for the health handler, the callbacks look the
 * instance up when they run, so they hold no pointer to this component. The health handler does
 * hold one, so Leave must take it off before the component goes.
 */
#include "game/GameAudio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameManager.h"
#include "game/Player.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

GROWER_REGISTER_TYPE(GameAudio)

void GameAudio::Reflect(platform::Fields<GameAudio>& f) {
    f.Field("_shot", &GameAudio::_shot);
    f.Field("_hit", &GameAudio::_hit);
    f.Field("_burst", &GameAudio::_burst);
    f.Field("_hurt", &GameAudio::_hurt);
    f.Field("_lowHealth", &GameAudio::_lowHealth);
    f.Field("_waveStart", &GameAudio::_waveStart);
    f.Field("_won", &GameAudio::_won);
    f.Field("_lost", &GameAudio::_lost);
    f.Field("_click", &GameAudio::_click);
    f.Field("_hitPitchRange", &GameAudio::_hitPitchRange);
    f.Field("_burstDepth", &GameAudio::_burstDepth);
    f.Field("_burstReferenceScale", &GameAudio::_burstReferenceScale);
    f.Field("_lowHealthFraction", &GameAudio::_lowHealthFraction);
    f.Field("_panAmount", &GameAudio::_panAmount);
}

void GameAudio::OnCreate() {
    // A live instance keeps its place; one that is unset or no longer alive is replaced.
    if (!_instance || !_instance->IsAlive()) _instance = this;
}

void GameAudio::OnDestroy() {
    Leave();
    if (_instance.Get() == this) _instance.Reset();
}

void GameAudio::OnEnable() {
    _clickToken = platform::Button::anyClicked.Join([](platform::Button&) {
        if (GameAudio* self = Instance()) PlayClip(self->_click);
    });
}

void GameAudio::OnDisable() {
    platform::Button::anyClicked.Leave(_clickToken);
    _clickToken = 0;
}

// The game manager and the player exist by the first frame (both find their parts on
// creation); joining then hears every level event from the first touch on.
void GameAudio::OnFirstFrame() {
    Leave();
    _manager = GameManager::Instance;
    if (_manager == nullptr) return;
    _startToken = _manager->OnLevelStartAction.Join([] { OnWaveStart(); });
    _winToken = _manager->OnLevelWinAction.Join([] {
        if (GameAudio* self = Instance()) PlayClip(self->_won);
    });
    _failToken = _manager->OnLevelFailAction.Join([] {
        if (GameAudio* self = Instance()) PlayClip(self->_lost);
    });
    if (Player* player = _manager->currentPlayer.Get()) {
        _player = player;
        _healthToken = player->onHealthChanged.Join([this](float fraction) { OnHealthChanged(fraction); });
    }
}

void GameAudio::Leave() {
    // _manager is a plain pointer and may outlast its object. The manager clears Instance when it
    // is destroyed, so the pointer is used only while the two still match.
    if (_manager != nullptr && GameManager::Instance == _manager) {
        _manager->OnLevelStartAction.Leave(_startToken);
        _manager->OnLevelWinAction.Leave(_winToken);
        _manager->OnLevelFailAction.Leave(_failToken);
    }
    _manager = nullptr;
    if (Player* player = _player.Get()) player->onHealthChanged.Leave(_healthToken);
    _player.Reset();
}

void GameAudio::OnHealthChanged(float fraction) {
    if (fraction < _lastHealth) PlayClip(_hurt);
    // The warning sounds on the way down through the mark, not on every hit below it.
    if (fraction <= _lowHealthFraction && _lastHealth > _lowHealthFraction && fraction > 0.0f)
        PlayClip(_lowHealth);
    _lastHealth = fraction;
}

// With the default range of 7, a swell of 0.5 gives 3.5 semitones.
float GameAudio::HitSemitones(float swell) const { return _hitPitchRange * std::clamp(swell, 0.0f, 1.0f); }

float GameAudio::BurstSemitones(float endScale) const {
    // The logarithm needs a positive ratio. Written as negations, the tests also turn NaN away.
    if (!(endScale > 0.0f) || !(_burstReferenceScale > 0.0f)) return 0.0f;
    // With the defaults, an end scale of 3.6 is one doubling above 1.8 and gives -8; 0.9 gives +8.
    return -_burstDepth * std::log2(endScale / _burstReferenceScale);
}

void GameAudio::PlayClip(const platform::AudioClipRef& clip, float semitones, float pan) {
    if (!clip.IsSet()) return;
    if (const std::shared_ptr<platform::AudioClip>& c = clip.Get())
        platform::Audio::Current().Play(c, platform::PlayOptions{1.0f, semitones, false, pan});
}

float GameAudio::PanOf(const platform::Vector3& position) const {
    float attenuation = 1.0f;
    float pan = 0.0f;
    // Only the pan is read afterwards; the attenuation is dropped.
    platform::AudioSource::PlacementAt(position, 0.0f, std::numeric_limits<float>::infinity(), attenuation,
                                       pan);
    return pan * std::clamp(_panAmount, 0.0f, 1.0f);
}

void GameAudio::OnShot() {
    if (GameAudio* self = Instance()) PlayClip(self->_shot);
}

void GameAudio::OnGrowerHit(float swell, const platform::Vector3& position) {
    if (GameAudio* self = Instance()) PlayClip(self->_hit, self->HitSemitones(swell), self->PanOf(position));
}

void GameAudio::OnGrowerBurst(float endScale, const platform::Vector3& position) {
    if (GameAudio* self = Instance())
        PlayClip(self->_burst, self->BurstSemitones(endScale), self->PanOf(position));
}

void GameAudio::OnWaveStart() {
    if (GameAudio* self = Instance()) PlayClip(self->_waveStart);
}

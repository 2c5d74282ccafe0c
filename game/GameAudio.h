#pragma once
// The game's sounds: one component in the main scene that turns the match's events into
// clips of the engine's Audio. It listens to what already has notifications (the game
// manager's level start, win and fail, the player's health, every UI button's click) and
// offers static entry points, as Haptic does, for events inside pooled objects: a shot of
// the gun, a projectile hitting a grower, a grower bursting and a wave coming.
//
// - shot: `_shot` (its own pitch jitter gives each shot a slightly different pitch);
// - hit: `_hit`, raised by `_hitPitchRange` semitones at full swell (swell 0..1);
// - burst: `_burst`, `_burstDepth` semitones lower per doubling of the kind's end scale
//   above `_burstReferenceScale` (higher for smaller kinds);
//   hits and bursts are panned towards the grower's side of the main camera's view, by
//   `_panAmount` (0: centred, 1: fully); their volume does not fall with distance, a far
//   grower matters as much as a near one;
// - hurt: `_hurt` on every loss of the player's health; `_lowHealth` once each time the
//   health falls to `_lowHealthFraction` or below;
// - wave start: `_waveStart` at the level's start and for every wave;
// - won / lost: `_won` / `_lost` stings (they duck the music, as their clips say);
// - UI click: `_click` for every button clicked while this component is enabled.
//
// The first GameAudio created registers itself as the instance until it is destroyed;
// without a live instance the static entry points do nothing. An unset clip plays nothing.
// The level's music is not here: each level file carries its own AudioSource.
#include <memory>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
class Button;
}  // namespace platform
class Player;
class GameManager;

class GameAudio final : public platform::Component {
public:
    static void Reflect(platform::Fields<GameAudio>& f);

    static GameAudio* Instance() { return _instance.Get(); }

    static void OnShot();
    // swell: how far the grower has swollen after this hit, 0..1; position: the grower's.
    static void OnGrowerHit(float swell, const platform::Vector3& position);
    // endScale: the bursting kind's end scale (its size at the end).
    static void OnGrowerBurst(float endScale, const platform::Vector3& position);
    static void OnWaveStart();

    // Semitones of a hit at this swell, and of a burst of a kind of this end scale.
    float HitSemitones(float swell) const;
    float BurstSemitones(float endScale) const;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnHealthChanged(float fraction);
    void Leave();
    static void PlayClip(const platform::AudioClipRef& clip, float semitones = 0.0f, float pan = 0.0f);
    float PanOf(const platform::Vector3& position) const;

    platform::AudioClipRef _shot;
    platform::AudioClipRef _hit;
    platform::AudioClipRef _burst;
    platform::AudioClipRef _hurt;
    platform::AudioClipRef _lowHealth;
    platform::AudioClipRef _waveStart;
    platform::AudioClipRef _won;
    platform::AudioClipRef _lost;
    platform::AudioClipRef _click;
    float _hitPitchRange = 7.0f;
    float _burstDepth = 8.0f;
    float _burstReferenceScale = 1.8f;
    float _lowHealthFraction = 0.3f;
    float _panAmount = 0.6f;

    float _lastHealth = 1.0f;
    static inline platform::Ref<GameAudio> _instance;
    platform::Ref<Player> _player;
    platform::Notification<float>::Token _healthToken = 0;
    GameManager* _manager = nullptr;
    platform::Notification<>::Token _startToken = 0;
    platform::Notification<>::Token _winToken = 0;
    platform::Notification<>::Token _failToken = 0;
    platform::Notification<platform::Button&>::Token _clickToken = 0;
};

#pragma once
// Plays an AudioClip from a scene object: when enabled (`_playOnEnable`) or when Play() is
// called (from code or a UI button's onClick), once or in a loop.
//
// An effect clip plays as a voice of the engine's Audio (its cooldown and voice limit
// apply); a looping voice stops when Stop() is called or the object is disabled, a one-shot
// plays out. A clip of the Music group is handed to Audio::PlayMusic instead: it cross-fades
// from whatever music plays and keeps playing when this object goes away, so the next scene's
// source (the same music or another) takes over without a gap.
//
// A `_spatial` effect is placed by the main camera at the moment it starts: panned towards
// the side it lies on (the sine of its angle off the view axis) and, past `_minDistance`,
// attenuated as minDistance / distance; beyond `_maxDistance` it is not played. Without a
// main camera it plays centred at its full volume.
//
// Fields: `_clip` (AudioClip asset path), `_playOnEnable` (default false), `_loop` (default
// false), `_volume` (0..1, default 1, times the clip's own volume), `_fadeSeconds` (music
// cross-fade, default 1.5), `_spatial` (default false), `_minDistance` (default 5),
// `_maxDistance` (default 60). An unset or unloadable clip plays nothing (the asset reference
// logs the missing asset; Audio logs a bad file).
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

class AudioSource final : public Component {
public:
    static void Reflect(Fields<AudioSource>& f);

    void Play();
    void Stop();
    // Whether its last play still sounds (a music clip: while it is the music).
    bool IsPlaying() const;

    void SetClip(std::shared_ptr<AudioClip> clip) { _loaded = std::move(clip); }
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }
    void SetLoop(bool loop) { _loop = loop; }
    void SetVolume(float volume) { _volume = volume; }
    const std::shared_ptr<AudioClip>& Clip() const;
    void SetSpatial(bool spatial, float minDistance = 5.0f, float maxDistance = 60.0f) {
        _spatial = spatial;
        _minDistance = minDistance;
        _maxDistance = maxDistance;
    }
    // The volume factor and pan a spatial play would have now (1 and 0 when not spatial or
    // without a camera); false when it lies beyond the maximum distance.
    bool Placement(float& attenuation, float& pan) const;
    // The same for any point in the world, as the main camera hears it.
    static bool PlacementAt(const Vector3& position, float minDistance, float maxDistance, float& attenuation,
                            float& pan);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioClipRef _clip;
    bool _playOnEnable = false;
    bool _loop = false;
    float _volume = 1.0f;
    float _fadeSeconds = 1.5f;
    bool _spatial = false;
    float _minDistance = 5.0f;
    float _maxDistance = 60.0f;
    mutable std::shared_ptr<AudioClip> _loaded;
    int _voice = 0;
};

}  // namespace platform

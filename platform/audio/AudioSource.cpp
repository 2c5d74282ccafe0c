/*
 * Turns a component's settings into calls on the engine's Audio. Play and Stop branch on the
 * clip's group: music is handed over and recognised later by its clip pointer, while an effect is
 * tracked by the number in _voice, where 0 stands for none. A spatial effect gets its gain and pan
 * from PlacementAt once, as it starts.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/audio/Audio.h"
#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

void AudioSource::Reflect(Fields<AudioSource>& f) {
    f.Field("_clip", &AudioSource::_clip);
    f.Field("_playOnEnable", &AudioSource::_playOnEnable);
    f.Field("_loop", &AudioSource::_loop);
    f.Field("_volume", &AudioSource::_volume);
    f.Field("_fadeSeconds", &AudioSource::_fadeSeconds);
    f.Field("_spatial", &AudioSource::_spatial);
    f.Field("_minDistance", &AudioSource::_minDistance);
    f.Field("_maxDistance", &AudioSource::_maxDistance);
    f.Method("Play", &AudioSource::Play);
    f.Method("Stop", &AudioSource::Stop);
}

const std::shared_ptr<AudioClip>& AudioSource::Clip() const {
    // A clip given to SetClip is found in _loaded first and wins over the asset path. While
    // nothing has loaded, each call asks the reference again.
    if (!_loaded && _clip.IsSet()) _loaded = _clip.Get();
    return _loaded;
}

void AudioSource::Play() {
    const std::shared_ptr<AudioClip>& c = Clip();
    if (!c) return;
    Audio& audio = Audio::Current();
    if (c->group == AudioGroup::Music) {
        audio.PlayMusic(c, _fadeSeconds);
        return;
    }
    float attenuation = 1.0f;
    float pan = 0.0f;
    if (!Placement(attenuation, pan)) return;
    // A looping source keeps one voice: playing again restarts it.
    if (_loop) audio.Stop(_voice);
    _voice = audio.Play(c, PlayOptions{_volume * attenuation, 0.0f, _loop, pan});
}

bool AudioSource::Placement(float& attenuation, float& pan) const {
    attenuation = 1.0f;
    pan = 0.0f;
    if (!_spatial) return true;
    return PlacementAt(Transform().Position(), _minDistance, _maxDistance, attenuation, pan);
}

bool AudioSource::PlacementAt(const Vector3& position, float minDistance, float maxDistance,
                              float& attenuation, float& pan) {
    attenuation = 1.0f;
    pan = 0.0f;
    const Camera* camera = Camera::Main();
    if (camera == nullptr) return true;
    const platform::Transform& view = camera->SceneObject().Transform();
    // By the camera's pose alone: a scaled parent must not change how far a sound is.
    const Vector3 local = glm::inverse(view.Rotation()) * (position - view.Position());
    const float distance = glm::length(local);
    if (distance > maxDistance) return false;
    // At the camera itself the direction is undefined, so pan stays 0 and no division by zero
    // occurs.
    if (distance > 1e-4f) pan = std::clamp(local.x / distance, -1.0f, 1.0f);
    // With a minimum of 5, a sound at 20 plays at a quarter of its gain. A minimum of 0 turns
    // attenuation off.
    if (distance > minDistance && minDistance > 0.0f) attenuation = minDistance / distance;
    return true;
}

void AudioSource::Stop() {
    const std::shared_ptr<AudioClip>& c = Clip();
    if (c && c->group == AudioGroup::Music) {
        // Another source may have changed the music since, and its clip must keep playing.
        if (Audio::Current().Music() == c.get()) Audio::Current().StopMusic(_fadeSeconds);
        return;
    }
    Audio::Current().Stop(_voice);
    _voice = 0;
}

bool AudioSource::IsPlaying() const {
    const std::shared_ptr<AudioClip>& c = Clip();
    if (c && c->group == AudioGroup::Music) return Audio::Current().Music() == c.get();
    return Audio::Current().IsSounding(_voice);
}

void AudioSource::OnEnable() {
    if (_playOnEnable) Play();
}

void AudioSource::OnDisable() {
    // Play returns before setting _voice for a music clip, so starting music gives this nothing to
    // stop. Audio is fetched only while an engine exists.
    if (_loop && _voice != 0 && Engine::HasCurrent()) {
        Audio::Current().Stop(_voice);
        _voice = 0;
    }
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::AudioSource, "AudioSource")

#pragma once
// A sound as content: which file to play and how. A data asset (JSON under assets/):
//
//   { "type": "AudioClip", "file": "audio/Shot.wav", "group": "Effects", "volume": 0.8,
//     "pitchJitter": 0.5, "maxVoices": 4, "cooldown": 0.03, "duckMusic": 0 }
//
// - `file`: a WAV (16-bit PCM, mono or stereo) or Ogg Vorbis file, relative to the assets
//   folder unless absolute.
// - `group`: "Effects" (default) or "Music". Music clips stream and loop (Audio::PlayMusic).
// - `volume`: base volume 0..1 (default 1), before the group and master volumes.
// - `pitchJitter`: each play is shifted by a random amount within +-this many semitones.
// - `maxVoices`: how many plays of this clip may sound at once (default 4); a play over the
//   limit is dropped.
// - `cooldown`: seconds of game time after a play during which further plays are dropped,
//   so forty hits in one frame make one sound.
// - `duckMusic`: 0..1, how far the music is lowered while this clip sounds (stings).
//
// Values out of range are reported once, naming the asset file, and clamped (Audio does
// this the first time it meets the clip): "<asset>: volume 3 is outside 0..1; using 1".
// The same check is available to tools as Problems().
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/audio/AudioGroup.h"

namespace platform {

template <class T>
class Fields;

class AudioClip final : public DataAsset {
public:
    static void Reflect(Fields<AudioClip>& f);

    std::string file;
    AudioGroup group = AudioGroup::Effects;
    float volume = 1.0f;
    float pitchJitter = 0.0f;
    int maxVoices = 4;
    float cooldown = 0.0f;
    float duckMusic = 0.0f;

    // Clamps every value into its range and returns one text per value changed (empty when
    // the clip is sound). The texts name the asset path when there is one.
    std::vector<std::string> Sanitise();
};

}  // namespace platform

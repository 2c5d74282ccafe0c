/*
 * Binds the clip's fields to their names in asset files and repairs values that playback could not
 * use. Sanitise works on the clip in place and collects one text per repair. A second call on the
 * same clip therefore reports only an empty file name, the one problem it cannot repair.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <sstream>

#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"

namespace platform {

void AudioClip::Reflect(Fields<AudioClip>& f) {
    f.Field("file", &AudioClip::file);
    f.Field("group", &AudioClip::group);
    f.Field("volume", &AudioClip::volume);
    f.Field("pitchJitter", &AudioClip::pitchJitter);
    f.Field("maxVoices", &AudioClip::maxVoices);
    f.Field("cooldown", &AudioClip::cooldown);
    f.Field("duckMusic", &AudioClip::duckMusic);
}

namespace {

// Stream formatting keeps the texts short: 0.5 reads "0.5", where std::to_string would give
// "0.500000".
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

std::vector<std::string> AudioClip::Sanitise() {
    std::vector<std::string> problems;
    const std::string who = assetPath.empty() ? "AudioClip " + file : assetPath;
    auto clamp = [&](const char* name, float& value, float lo, float hi, float fallback) {
        // NaN fails both comparisons, so it is caught by the isfinite test.
        if (std::isfinite(value) && value >= lo && value <= hi) return;
        // A finite value moves to the nearer bound, so volume -0.5 becomes 0. NaN and both
        // infinities take the fallback instead, which makes an infinite pitchJitter 0, not 24.
        const float fixed = std::isfinite(value) ? (value < lo ? lo : hi) : fallback;
        // Built before the assignment below, since the text quotes the old value.
        problems.push_back(who + ": " + name + " " + Number(value) + " is outside " + Number(lo) + ".." +
                           Number(hi) + "; using " + Number(fixed));
        value = fixed;
    };
    clamp("volume", volume, 0.0f, 1.0f, 1.0f);
    // Two octaves either way is far past any useful jitter and keeps resampling sane.
    clamp("pitchJitter", pitchJitter, 0.0f, 24.0f, 0.0f);
    clamp("cooldown", cooldown, 0.0f, 60.0f, 0.0f);
    clamp("duckMusic", duckMusic, 0.0f, 1.0f, 0.0f);
    if (maxVoices < 1) {
        problems.push_back(who + ": maxVoices " + std::to_string(maxVoices) + " is below 1; using 1");
        maxVoices = 1;
    }
    if (group == AudioGroup::Master) {
        problems.push_back(who + ": group Master holds no clips; using Effects");
        group = AudioGroup::Effects;
    }
    if (file.empty()) problems.push_back(who + ": no file; the clip stays silent");
    return problems;
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::AudioClip, "AudioClip")

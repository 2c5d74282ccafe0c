/*
 * Moves the player's settings between the preference store, a plain GameSettings value and the
 * running systems. Load reads key by key through checking helpers that replace a bad value with
 * its default and log a warning, so one damaged entry does not affect the others. Save writes the
 * same keys back in the kinds those helpers expect. The Apply methods push the loaded values into
 * audio, haptics, mouse input and the frame counter, and do nothing to the stored keys themselves,
 * apart from audio, whose setter saves.
 */
#include "game/menus/GameSettings.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "game/ShowFps.h"
#include "native/HapticManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"

namespace {

using platform::Prefs;

// Default stream formatting gives short text such as 0.5 where std::to_string would give 0.500000;
// it is used for log messages, not for storing.
std::string Shown(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void Fallback(const char* key, const std::string& stored, const std::string& range, const std::string& def) {
    platform::Log::Warning(std::string("Setting ") + key + ": the stored value " + stored + " is not " +
                           range + "; using " + def);
}

// The store keeps one kind per key; reading with two different defaults tells whether the
// key holds an integer at all.
bool StoredInt(const char* key, int& out) {
    // A key holding 5 gives 5 both times. A key of another kind gives INT_MIN and then INT_MAX,
    // and the mismatch reveals it.
    const int low = Prefs::GetInt(key, INT_MIN);
    const int high = Prefs::GetInt(key, INT_MAX);
    if (low != high) return false;
    out = low;
    return true;
}

std::string StoredText(const char* key) {
    // NaN as the default marks "no float here", since no usable setting has that value; the text
    // is then quoted to set it apart from a number in the log.
    const float f = Prefs::GetFloat(key, NAN);
    if (!std::isnan(f)) return Shown(f);
    return "\"" + Prefs::GetString(key) + "\"";
}

int ReadPercent(const char* key, int def) {
    // A missing key is normal on a first start, so it takes the default without a warning.
    if (!Prefs::HasKey(key)) return def;
    int v = 0;
    if (!StoredInt(key, v)) {
        Fallback(key, StoredText(key), "a whole number from 0 to 100", std::to_string(def));
        return def;
    }
    if (v < 0 || v > 100) {
        Fallback(key, std::to_string(v), "from 0 to 100", std::to_string(def));
        return def;
    }
    return v;
}

bool ReadSwitch(const char* key, bool def) {
    if (!Prefs::HasKey(key)) return def;
    int v = 0;
    if (!StoredInt(key, v)) {
        Fallback(key, StoredText(key), "0 or 1", def ? "1" : "0");
        return def;
    }
    // Other integers are refused rather than read as true: a stored 2 logs a warning and yields
    // the default.
    if (v != 0 && v != 1) {
        Fallback(key, std::to_string(v), "0 or 1", def ? "1" : "0");
        return def;
    }
    return v == 1;
}

float ReadSensitivity(float def) {
    const char* key = GameSettings::MOUSE_SENSITIVITY_KEY;
    if (!Prefs::HasKey(key)) return def;
    const std::string range =
        "from " + Shown(GameSettings::MIN_SENSITIVITY) + " to " + Shown(GameSettings::MAX_SENSITIVITY);
    int whole = 0;
    float v = Prefs::GetFloat(key, NAN);
    // A hand-edited file may hold a whole number, which the store keeps as an integer.
    if (std::isnan(v) && StoredInt(key, whole)) v = static_cast<float>(whole);
    // Still NaN means neither a float nor an integer was found, so the raw text goes into the
    // warning.
    if (std::isnan(v)) {
        Fallback(key, "\"" + Prefs::GetString(key) + "\"", range, Shown(def));
        return def;
    }
    // The small tolerance accepts a limit value that came back slightly off through float
    // rounding. The negated form also rejects NaN, for which both comparisons are false.
    if (!(v >= GameSettings::MIN_SENSITIVITY - 1e-6f && v <= GameSettings::MAX_SENSITIVITY + 1e-6f)) {
        Fallback(key, Shown(v), range, Shown(def));
        return def;
    }
    return v;
}

}  // namespace

GameSettings GameSettings::Load() {
    using platform::Audio;
    // The fresh object carries the defaults from its field initialisers, and the switches and
    // sensitivity below pass their own field as the fallback. The volumes take theirs from Audio
    // instead.
    GameSettings s;
    s.masterVolume = ReadPercent(platform::Audio::masterVolumeKey, platform::Audio::defaultMasterVolume);
    s.effectsVolume = ReadPercent(platform::Audio::effectsVolumeKey, platform::Audio::defaultEffectsVolume);
    s.musicVolume = ReadPercent(platform::Audio::musicVolumeKey, platform::Audio::defaultMusicVolume);
    s.haptics = ReadSwitch(HAPTICS_KEY, s.haptics);
    s.mouseSensitivity = ReadSensitivity(s.mouseSensitivity);
    s.invertAim = ReadSwitch(INVERT_AIM_KEY, s.invertAim);
    s.fullscreen = ReadSwitch(FULLSCREEN_KEY, s.fullscreen);
    s.showFps = ReadSwitch(SHOW_FPS_KEY, s.showFps);
    return s;
}

void GameSettings::Save() const {
    using platform::Audio;
    Prefs::SetInt(platform::Audio::masterVolumeKey, masterVolume);
    Prefs::SetInt(platform::Audio::effectsVolumeKey, effectsVolume);
    Prefs::SetInt(platform::Audio::musicVolumeKey, musicVolume);
    Prefs::SetInt(HAPTICS_KEY, haptics ? 1 : 0);
    Prefs::SetFloat(MOUSE_SENSITIVITY_KEY, mouseSensitivity);
    Prefs::SetInt(INVERT_AIM_KEY, invertAim ? 1 : 0);
    Prefs::SetInt(FULLSCREEN_KEY, fullscreen ? 1 : 0);
    Prefs::SetInt(SHOW_FPS_KEY, showFps ? 1 : 0);
    // The setters above come first so that one save covers the whole group.
    Prefs::Save();
}

void GameSettings::ApplyAudio(platform::Audio& audio) const {
    using platform::AudioGroup;
    // SetVolume saves the store each time; only changed groups go through it.
    if (audio.Volume(AudioGroup::Master) != masterVolume) audio.SetVolume(AudioGroup::Master, masterVolume);
    if (audio.Volume(AudioGroup::Effects) != effectsVolume)
        audio.SetVolume(AudioGroup::Effects, effectsVolume);
    if (audio.Volume(AudioGroup::Music) != musicVolume) audio.SetVolume(AudioGroup::Music, musicVolume);
}

void GameSettings::ApplyHaptics(Ombrevale::Native::HapticManager& manager) const {
    // The manager is changed through a toggle, so the states are compared first; toggling without
    // that check would switch haptics off when both sides already say on.
    if (manager.HapticEnabled() != haptics) manager.ToggleHaptic();
}

void GameSettings::ApplyMouse(platform::InputSystem& input) const {
    // Inverting negates the vertical factor alone: a sensitivity of 1.5 becomes (1.5, -1.5), so
    // horizontal aim keeps its direction.
    input.SetMouseDeltaScale({mouseSensitivity, invertAim ? -mouseSensitivity : mouseSensitivity});
}

void GameSettings::ApplyShowFps() const {
    // Settings may be applied before an engine exists, and then there are no scenes to search.
    if (!platform::Engine::HasCurrent()) return;
    // The text shares its object with the counter, so hiding the object also stops the count.
    for (platform::Scene* scene : platform::Engine::Current().Scenes().LoadedScenes())
        for (const auto& object : scene->Objects())
            if (object->GetComponent<Ombrevale::GameName::ShowFps>() != nullptr) object->SetActive(showFps);
}

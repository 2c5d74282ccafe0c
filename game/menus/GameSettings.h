#pragma once
// The player's settings, kept in the preference store (prefs.json) and applied to the
// services they steer.
//
// | key              | kind  | range        | default | steers                                  |
// |------------------|-------|--------------|---------|-----------------------------------------|
// | MasterVolume     | int   | 0..100       | 80      | Audio master group                       |
// | EffectsVolume    | int   | 0..100       | 100     | Audio effects group                      |
// | MusicVolume      | int   | 0..100       | 60      | Audio music group                        |
// | Haptics          | int   | 0 or 1       | 1       | the haptic manager's on/off switch       |
// | MouseSensitivity | float | 0.1..5       | 1       | mouse movement to aim (touch unchanged)  |
// | InvertAim        | int   | 0 or 1       | 0       | mouse moved up aims down                 |
// | Fullscreen       | int   | 0 or 1       | 0       | desktop fullscreen (the window applies)  |
// | ShowFps          | int   | 0 or 1       | 1       | the frame-rate text of the in-game view  |
//
// Load never fails: a key that is missing takes its default silently; a value of the wrong
// kind or out of range takes its default with one warning naming the key
// ("Setting MouseSensitivity: the stored value 40 is not from 0.1 to 5; using 1"), and the
// next Save writes the default over it. Save writes every key and the file at once (a failed
// write is logged by the store; the values still apply).
namespace platform {
class Audio;
class InputSystem;
}  // namespace platform
namespace Ombrevale::Native {
class HapticManager;
}

struct GameSettings {
    static constexpr const char* HAPTICS_KEY = "Haptics";
    static constexpr const char* MOUSE_SENSITIVITY_KEY = "MouseSensitivity";
    static constexpr const char* INVERT_AIM_KEY = "InvertAim";
    static constexpr const char* FULLSCREEN_KEY = "Fullscreen";
    static constexpr const char* SHOW_FPS_KEY = "ShowFps";
    static constexpr float MIN_SENSITIVITY = 0.1f;
    static constexpr float MAX_SENSITIVITY = 5.0f;

    int masterVolume = 80;
    int effectsVolume = 100;
    int musicVolume = 60;
    bool haptics = true;
    float mouseSensitivity = 1.0f;
    bool invertAim = false;
    bool fullscreen = false;
    bool showFps = true;

    static GameSettings Load();
    void Save() const;

    // Volumes go to the audio service (stored again only when they differ).
    void ApplyAudio(platform::Audio& audio) const;
    // Flips the manager's switch when it differs from `haptics`.
    void ApplyHaptics(Ombrevale::Native::HapticManager& manager) const;
    // The mouse's movement scale: sensitivity on both axes, y negated when inverted.
    void ApplyMouse(platform::InputSystem& input) const;
    // Shows or hides the frame-rate text of every live ShowFps.
    void ApplyShowFps() const;

    bool operator==(const GameSettings&) const = default;
};

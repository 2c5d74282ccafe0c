// The player's settings through the preference store: a round trip through prefs.json, the
// defaults of an empty store, bad stored values falling back with a warning, and applying
// them to the audio service, the haptic manager and the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/menus/GameSettings.h"
#include "native/HapticManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::Prefs;

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Application::SetPersistentDataPath(dir.string());
        Prefs::Reload();
    }
    void WritePrefs(const std::string& json) {
        std::ofstream(dir / "prefs.json") << json;
        Prefs::Reload();
    }
    testsupport::TempDir _folder{"grower-settings"};
    const fs::path dir = _folder.Path();
};

TEST_F(SettingsStore, AnEmptyStoreGivesTheDefaultsWithoutWarnings) {
    platform::LogCapture log;
    EXPECT_EQ(GameSettings::Load(), GameSettings{});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsStore, SavedSettingsComeBackAfterARestart) {
    GameSettings s;
    s.masterVolume = 35;
    s.effectsVolume = 0;
    s.musicVolume = 100;
    s.haptics = false;
    s.mouseSensitivity = 2.5f;
    s.invertAim = true;
    s.fullscreen = true;
    s.showFps = false;
    s.Save();
    Prefs::Reload();  // the next start reads the file afresh
    EXPECT_EQ(GameSettings::Load(), s);
    // The volumes stay under the keys the audio service reads at its start.
    EXPECT_EQ(Prefs::GetInt("MasterVolume"), 35);
    EXPECT_EQ(Prefs::GetInt("Haptics", 7), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MouseSensitivity"), 2.5f);
}

struct BadValueCase {
    std::string name;
    std::string section;  // "int", "float" or "string"
    std::string key;
    std::string json;  // the stored value as written in the file
    std::string warning;
};

class BadStoredValue : public SettingsStore, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadStoredValue, FallsBackToTheDefaultWithOneWarning) {
    const BadValueCase& c = GetParam();
    const std::string entry = "\"" + c.key + "\": " + c.json;
    if (c.section == "int")
        WritePrefs("{\"int\": {\"LVL\": 3, " + entry + "}}");
    else
        WritePrefs("{\"int\": {\"LVL\": 3}, \"" + c.section + "\": {" + entry + "}}");
    platform::LogCapture log;
    const GameSettings loaded = GameSettings::Load();
    EXPECT_EQ(loaded, GameSettings{}) << "every setting is at its default";
    EXPECT_TRUE(log.Contains(c.warning, platform::LogLevel::Warning)) << c.warning;
    EXPECT_EQ(log.Lines().size(), 1u);
    // Other keys are untouched, and saving writes the default over the bad value.
    loaded.Save();
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("LVL"), 3);
    platform::LogCapture again;
    EXPECT_EQ(GameSettings::Load(), GameSettings{});
    EXPECT_TRUE(again.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadStoredValue,
    ::testing::Values(
        BadValueCase{"VolumeAbove100", "int", "MasterVolume", "150",
                     "Setting MasterVolume: the stored value 150 is not from 0 to 100; using 80"},
        BadValueCase{"VolumeNegative", "int", "MusicVolume", "-5",
                     "Setting MusicVolume: the stored value -5 is not from 0 to 100; using 60"},
        BadValueCase{"VolumeAsText", "string", "EffectsVolume", "\"loud\"",
                     "Setting EffectsVolume: the stored value \"loud\" is not a whole number from 0 to 100; "
                     "using 100"},
        BadValueCase{
            "VolumeAsFraction", "float", "MasterVolume", "0.5",
            "Setting MasterVolume: the stored value 0.5 is not a whole number from 0 to 100; using 80"},
        BadValueCase{"SwitchNotZeroOrOne", "int", "Haptics", "2",
                     "Setting Haptics: the stored value 2 is not 0 or 1; using 1"},
        BadValueCase{"SwitchAsText", "string", "InvertAim", "\"yes\"",
                     "Setting InvertAim: the stored value \"yes\" is not 0 or 1; using 0"},
        BadValueCase{"SensitivityTooHigh", "float", "MouseSensitivity", "40",
                     "Setting MouseSensitivity: the stored value 40 is not from 0.1 to 5; using 1"},
        BadValueCase{"SensitivityZero", "float", "MouseSensitivity", "0",
                     "Setting MouseSensitivity: the stored value 0 is not from 0.1 to 5; using 1"},
        BadValueCase{"SensitivityAsText", "string", "MouseSensitivity", "\"fast\"",
                     "Setting MouseSensitivity: the stored value \"fast\" is not from 0.1 to 5; using 1"}),
    testsupport::CaseName());

TEST_F(SettingsStore, AWholeNumberSensitivityWrittenByHandIsRead) {
    WritePrefs(R"({"int": {"MouseSensitivity": 3}})");
    EXPECT_FLOAT_EQ(GameSettings::Load().mouseSensitivity, 3.0f);
}

TEST_F(SettingsStore, ApplyingReachesTheAudioTheHapticSwitchAndTheMouse) {
    platform::Engine engine;
    platform::Audio& audio = engine.Service<platform::Audio>();
    platform::InputSystem& input = engine.Service<platform::InputSystem>();
    Ombrevale::Native::HapticManager haptics(true);
    GameSettings s;
    s.masterVolume = 10;
    s.musicVolume = 0;
    s.haptics = false;
    s.mouseSensitivity = 0.5f;
    s.invertAim = true;
    s.ApplyAudio(audio);
    s.ApplyHaptics(haptics);
    s.ApplyMouse(input);
    EXPECT_EQ(audio.Volume(platform::AudioGroup::Master), 10);
    EXPECT_EQ(audio.Volume(platform::AudioGroup::Effects), 100);
    EXPECT_EQ(audio.Volume(platform::AudioGroup::Music), 0);
    EXPECT_FALSE(haptics.HapticEnabled());
    EXPECT_EQ(input.MouseDeltaScale(), platform::Vector2(0.5f, -0.5f));
    // Applying again keeps the switch where it is (it is flipped only when it differs).
    s.ApplyHaptics(haptics);
    EXPECT_FALSE(haptics.HapticEnabled());
    // A new audio service (the next start) reads the applied volumes.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("MasterVolume"), 10);
}

}  // namespace

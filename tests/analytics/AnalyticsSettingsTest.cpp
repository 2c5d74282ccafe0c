// The settings asset: keys by platform with the "ignore" marker, loading once, the
// in-memory defaults when the asset is missing, and the shipped asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "FakeWrappers.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using namespace analytics_test;
using Ombrevale::Analytics::AnalyticsSettings;
using platform::RuntimePlatform;

namespace {

// Compared as a whole, both to count the message and to prove that it is absent when an asset was
// found.
const std::string missingMessage = "OMBREVALE ANALYTICS: There's no analytics settings. Creating a new one.";

// Points the assets folder somewhere for one test and forgets every loaded asset around it.
class SettingsAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // Saved before a test changes it: the path is global to the process, and TearDown puts it
        // back for the tests that follow.
        _previousAssets = platform::Application::AssetsPath();
        Reset();
    }
    void TearDown() override {
        platform::Application::SetAssetsPath(_previousAssets);
        Reset();
    }
    // Two layers remember the asset: the settings keep their instance and Resources keeps what it
    // loaded. Clearing only one could bring back the settings of an earlier test.
    static void Reset() {
        AnalyticsSettings::ResetInstance();
        platform::Resources::ClearCache();
    }
    // Leaves an existing settings instance in place, so it must be called before the test first
    // asks for Instance().
    void UseAssets(const std::string& dir) {
        platform::Application::SetAssetsPath(dir);
        platform::Resources::ClearCache();
    }
    // Makes the folders but no settings file, so on its own it sets up the case of a missing
    // asset.
    std::string TempAssets() {
        _temp.emplace("analytics-assets");
        _tempDir = _temp->String();
        std::filesystem::create_directories(_tempDir + "/Resources/Ombrevale");
        return _tempDir;
    }
    // Needs TempAssets first, which sets the folder. The stream is a temporary that closes at the
    // end of the statement, so the text is on disk before the settings are read.
    void WriteSettings(const std::string& json) {
        std::ofstream(_tempDir + "/Resources/Ombrevale/AnalyticsSettings.json", std::ios::trunc) << json;
    }

    platform::LogCapture log;
    std::string _previousAssets;
    std::optional<testsupport::TempDir> _temp;  // made by TempAssets
    std::string _tempDir;
};

struct KeyCase {
    const char* name;
    std::optional<std::string> stored;  // the same value for the Android and iPhone keys
    RuntimePlatform platform;
    std::optional<std::string> expected;
};

// Works on settings made in memory, so it needs neither the asset folder nor the fixture above.
class KeyTest : public ::testing::TestWithParam<KeyCase> {};

// Both platforms and both kinds of key hold the same value, so one expectation serves the two
// getters.
TEST_P(KeyTest, ReturnsTheKeyOfAndroidOrIphoneWithIgnoreAsEmpty) {
    const KeyCase& c = GetParam();
    AnalyticsSettings s;
    s.SetGameAnalyticsKeys(RuntimePlatform::Android, c.stored, c.stored);
    s.SetGameAnalyticsKeys(RuntimePlatform::IPhonePlayer, c.stored, c.stored);
    EXPECT_EQ(s.GetGameKey(c.platform), c.expected);
    EXPECT_EQ(s.GetSecretKey(c.platform), c.expected);
}

// The marker must match exactly: "ignore" reads as empty, but "Ignore" is an ordinary key. A null
// key stays null, and the desktop platforms get an empty key even though "k" is stored.
INSTANTIATE_TEST_SUITE_P(
    Platforms, KeyTest,
    ::testing::Values(KeyCase{"AndroidKey", "k", RuntimePlatform::Android, "k"},
                      KeyCase{"IphoneKey", "k", RuntimePlatform::IPhonePlayer, "k"},
                      KeyCase{"AndroidIgnore", "ignore", RuntimePlatform::Android, ""},
                      KeyCase{"IphoneIgnore", "ignore", RuntimePlatform::IPhonePlayer, ""},
                      KeyCase{"OnlyExactIgnore", "Ignore", RuntimePlatform::Android, "Ignore"},
                      KeyCase{"EmptyStaysEmpty", "", RuntimePlatform::Android, ""},
                      KeyCase{"NullStaysNull", std::nullopt, RuntimePlatform::Android, std::nullopt},
                      KeyCase{"LinuxGetsEmpty", "k", RuntimePlatform::LinuxPlayer, ""},
                      KeyCase{"WindowsGetsEmpty", "k", RuntimePlatform::WindowsPlayer, ""}),
    testsupport::CaseName());

// Setting a key for another platform throws, whereas reading one just gives an empty key.
TEST(AnalyticsSettingsKeys, KeysAreForAndroidAndIphoneOnly) {
    AnalyticsSettings s;
    try {
        s.SetGameAnalyticsKeys(RuntimePlatform::LinuxPlayer, std::string("k"), std::string("k"));
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "GameAnalytics keys exist for Android and iPhone only");
    }
}

// The iPhone keys in this asset are usable, yet the manager gets only three providers: the ignored
// Android pair decides.
TEST_F(SettingsAssetTest, AnAssetWithIgnoredAndroidKeysLeavesGameAnalyticsOut) {
    UseAssets(std::string(GROWER_FIXTURES_DIR) + "/analytics/ignore-android");
    auto settings = AnalyticsSettings::Instance();
    EXPECT_EQ(settings->GetGameKey(RuntimePlatform::Android), "");
    EXPECT_EQ(settings->GetGameKey(RuntimePlatform::IPhonePlayer), "ios-game-key");
    EXPECT_EQ(settings->GetSecretKey(RuntimePlatform::IPhonePlayer), "ios-secret-key");
    EXPECT_EQ(settings->FacebookAppId(), std::nullopt);
    EXPECT_TRUE(settings->LoggingEnabled());

    // This fixture does not empty the shared event queue, so the test does it before making a
    // manager.
    DrainSharedQueue();
    ManagerRig rig(settings);
    EXPECT_EQ(rig.manager.Providers().size(), 3u);
    EXPECT_FALSE(log.Contains(missingMessage));
}

TEST_F(SettingsAssetTest, TheAssetIsLoadedOnceAndKeptForTheRun) {
    UseAssets(TempAssets());
    WriteSettings(R"({"_gameAnalyticsAndroidGameKey": "first", "_loggingEnabled": true})");
    auto first = AnalyticsSettings::Instance();
    WriteSettings(R"({"_gameAnalyticsAndroidGameKey": "second"})");
    // Even with the Resources cache empty and a new file on disk, the same object must come back,
    // which shows that the settings keep their own instance.
    platform::Resources::ClearCache();

    auto again = AnalyticsSettings::Instance();
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(again->GetGameKey(RuntimePlatform::Android), "first");

    // Only now is the file read again, and the second key appears.
    AnalyticsSettings::ResetInstance();
    EXPECT_EQ(AnalyticsSettings::Instance()->GetGameKey(RuntimePlatform::Android), "second");
}

// The second call must find the defaults made by the first; otherwise the message would be counted
// twice.
TEST_F(SettingsAssetTest, WithoutTheAssetDefaultsAreMadeOnceWithOneMessage) {
    UseAssets(TempAssets());
    auto first = AnalyticsSettings::Instance();
    auto second = AnalyticsSettings::Instance();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(log.Count(missingMessage), 1);
    EXPECT_TRUE(log.Contains(missingMessage, platform::LogLevel::Info));
    EXPECT_FALSE(first->LoggingEnabled());
    EXPECT_EQ(first->GetGameKey(RuntimePlatform::Android), "");
    EXPECT_EQ(first->GetSecretKey(RuntimePlatform::IPhonePlayer), "");
    EXPECT_EQ(first->FacebookAppId(), std::nullopt);
    // The defaults live in memory only: nothing is written to the assets folder.
    EXPECT_FALSE(std::filesystem::exists(_tempDir + "/Resources/Ombrevale/AnalyticsSettings.json"));

    DrainSharedQueue();
    ManagerRig rig(first);
    EXPECT_EQ(rig.manager.Providers().size(), 3u);
}

// Text that does not parse is treated like a missing asset, with the same message and logging off.
TEST_F(SettingsAssetTest, AnUnreadableAssetFallsBackToDefaults) {
    UseAssets(TempAssets());
    WriteSettings("{ not json");
    auto settings = AnalyticsSettings::Instance();
    EXPECT_TRUE(log.Contains(missingMessage));
    EXPECT_FALSE(settings->LoggingEnabled());
}

// One bad field does not spoil the rest: the number is reported once, under the file and field
// name, and that key keeps its empty default. The JSON null replaces the default, so the secret
// key reads as null.
TEST_F(SettingsAssetTest, AKeyOfTheWrongKindIsReportedAndKeepsItsDefault) {
    UseAssets(TempAssets());
    WriteSettings(R"({"_gameAnalyticsAndroidGameKey": 5, "_gameAnalyticsAndroidSecretKey": null})");
    auto settings = AnalyticsSettings::Instance();
    EXPECT_EQ(log.CountPrefix("Resources/Ombrevale/AnalyticsSettings.json: _gameAnalyticsAndroidGameKey: "),
              1);
    EXPECT_EQ(settings->GetGameKey(RuntimePlatform::Android), "");
    EXPECT_EQ(settings->GetSecretKey(RuntimePlatform::Android), std::nullopt);
}

TEST_F(SettingsAssetTest, TheShippedAssetGivesANormalRunAGameAnalyticsProvider) {
    UseAssets(GROWER_ASSETS_DIR);
    auto settings = AnalyticsSettings::Instance();
    EXPECT_FALSE(log.Contains(missingMessage));
    // value_or makes a null key fail like an empty one. The values themselves are not compared, so
    // the asset's keys can change without touching this test.
    EXPECT_FALSE(settings->GetGameKey(RuntimePlatform::Android).value_or("").empty());
    EXPECT_FALSE(settings->GetSecretKey(RuntimePlatform::Android).value_or("").empty());
    EXPECT_FALSE(settings->FacebookAppId().value_or("").empty());
    DrainSharedQueue();
    ManagerRig rig(settings);
    EXPECT_EQ(rig.manager.Providers().size(), 4u);
}

}  // namespace

/*
 * Runs the boot scene frame by frame and checks when the load of the main scene starts, what holds
 * back its activation and what the load event sets off. A test writes the scene's text, boots it,
 * which also subscribes the recorder, and then advances game time. The recorded events carry the
 * load operation, through which a test can allow activation later. The last test needs no boot,
 * since the fixture's set-up has already installed the project bindings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lite/bootstrap/GameInstaller.h"
#include "lite/utils/SaveSystemJson.h"
#include "native/HapticManager.h"
#include "platform/rx/MessageBroker.h"
#include "platform/rx/RxScheduler.h"
#include "tests/lite/bootstrap/BootFixture.h"
#include "tests/support/CaseName.h"

using namespace boot_test;
using Ombrevale::Lite::Utils::ISaveSystem;
using Ombrevale::Lite::Utils::SaveSystemJson;

namespace {

struct SplashCase {
    const char* name;
    std::string clip;  // "" for no player at all
    float forceTime;
    double loadTime;  // seconds after the loader's first frame
};

class SplashTiming : public BootFixture, public ::testing::WithParamInterface<SplashCase> {};

// Logged when the save store is loaded, so counting it counts the loads.
const char* const validityLine =
    "OMBREVALE LITE: Save data valid: true - no hashing in use or save file is null";

}  // namespace

// Stops a little before the expected time and then steps past it. For a load at 1.0 s, 0.9 s is 45
// frames of 0.02 s, the last at 0.88 s, and 0.2 s more ends at 1.08 s.
TEST_P(SplashTiming, LoadStartsOnceAtTheVideoEndOrTheForceLoadTime) {
    const SplashCase c = GetParam();
    AuthorBoot(c.clip, 0, c.forceTime);
    Boot();
    RunFor(c.loadTime - 0.1);
    EXPECT_TRUE(events.empty());
    RunFor(0.2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].time, c.loadTime, 1e-3);
    EXPECT_FLOAT_EQ(events[0].wait, 1.0f);
    ASSERT_NE(events[0].operation, nullptr);
    EXPECT_FALSE(events[0].operation->allowSceneActivation);
    // The force-load timer is gone at once (cancelled or fired), and a later video end or
    // timer starts nothing.
    EXPECT_EQ(engine.Service<platform::rx::RxScheduler>().PendingTimerCount(), 0u);
    // Long enough to pass the trigger that lost: the 3 s force time after a one-second clip, or
    // the end of the two-second clip after a force time of 1.5 s.
    RunFor(4.0);
    EXPECT_EQ(events.size(), 1u);
}

// The earlier of the two triggers wins: a one-second clip beats 3.0, and 1.5 cuts a two-second
// clip short. Without a playable video only the force time is left.
INSTANTIATE_TEST_SUITE_P(Boot, SplashTiming,
                         ::testing::Values(SplashCase{"VideoShorterThanForceTime", shortClip, 3.0f, 1.0},
                                           SplashCase{"VideoLongerThanForceTime", splashClip, 1.5f, 1.5},
                                           SplashCase{"MissingVideo", videoFixtures + "Missing.mp4", 3.0f,
                                                      3.0},
                                           SplashCase{"NoPlayer", "", 3.0f, 3.0}),
                         testsupport::CaseName());

TEST_F(BootFixture, WithoutASubscriberAllowingItTheMainSceneNeverActivates) {
    AuthorBoot(shortClip);
    Boot();
    RunFor(10.0);
    ASSERT_EQ(events.size(), 1u);
    // Loading stops at 0.9 and is not done until activation is allowed, so the boot scene stays
    // however long the game runs.
    EXPECT_FLOAT_EQ(events[0].operation->progress, 0.9f);
    EXPECT_FALSE(events[0].operation->isDone);
    EXPECT_EQ(SceneAt(1), nullptr);
    EXPECT_NE(platform::SceneObject::Find("SceneLoader"), nullptr);
}

TEST_F(BootFixture, SingleModeReplacesTheBootSceneOnceAllowed) {
    AuthorBoot(shortClip, 0);
    Boot(true);
    // The clip ends at 1.0 s and the last frame is at 1.08 s, which leaves a few frames for the
    // activation. The fixture's loader pointer must not be used after this, as its object went
    // with the boot scene.
    RunFor(1.1);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_NE(SceneAt(1), nullptr);
    EXPECT_EQ(engine.Scenes().GetActiveScene(), SceneAt(1));
    EXPECT_EQ(SceneAt(0), nullptr);
    EXPECT_EQ(platform::SceneObject::Find("SceneLoader"), nullptr);
    EXPECT_NE(platform::SceneObject::Find("MainMarker"), nullptr);
}

TEST_F(BootFixture, AdditiveModeMakesTheLoadedSceneActiveAndKeepsTheBootScene) {
    AuthorBoot(shortClip, 1);
    Boot(true);
    RunFor(1.1);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_NE(SceneAt(1), nullptr);
    EXPECT_TRUE(events[0].operation->isDone);
    EXPECT_EQ(engine.Scenes().GetActiveScene(), SceneAt(1));
    EXPECT_NE(SceneAt(0), nullptr);
    EXPECT_NE(platform::SceneObject::Find("SceneLoader"), nullptr);
}

TEST_F(BootFixture, TheSaveStoreIsLoadedOnceFromTheLoadStartedEventBeforeActivation) {
    AuthorBoot(shortClip);
    Boot();
    RunFor(0.9);
    // Still before the clip's end, so the store has been neither read nor written.
    EXPECT_EQ(log.Count(validityLine), 0);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/SaveData"));
    RunFor(0.2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(log.Count(validityLine), 1);  // a first launch: the file is made, empty
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/SaveData"));
    EXPECT_EQ(SceneAt(1), nullptr);

    events[0].operation->allowSceneActivation = true;
    RunFor(0.1);
    EXPECT_NE(SceneAt(1), nullptr);
    // Activating the main scene does not load the store a second time.
    EXPECT_EQ(log.Count(validityLine), 1);
}

TEST_F(BootFixture, GameInstallerBindsTheStoreTheBrokerAndAHapticManager) {
    platform::DiContainer& project = platform::ProjectContext::Current().Container();
    // The store is bound under its interface; the cast shows which class stands behind it.
    auto store = std::dynamic_pointer_cast<SaveSystemJson>(project.Resolve<ISaveSystem>());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->FileName(), "SaveData");
    // The container hands out the process-wide default broker, so messages sent through either
    // reach the same subscribers.
    EXPECT_EQ(project.Resolve<platform::rx::IMessageBroker>(), platform::rx::MessageBroker::DefaultShared());
    auto haptics = project.Resolve<Ombrevale::Native::HapticManager>();
    ASSERT_NE(haptics, nullptr);
    EXPECT_TRUE(haptics->HapticEnabled());
    // One instance for every consumer.
    EXPECT_EQ(project.Resolve<ISaveSystem>(), store);
}

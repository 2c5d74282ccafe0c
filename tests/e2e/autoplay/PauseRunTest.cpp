// The shipped game paused in the middle of a level, headless: while the pause holds nothing
// of the game moves (game time, physics, the waves, the enemies, the sound), and once it is
// let go the match goes on exactly as the same match that was never paused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/EnemyDirector.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/menus/GamePause.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/di/ProjectContext.h"
#include "platform/input/InputSystem.h"
#include "platform/pool/Pool.h"
#include "tests/support/FreshRun.h"
#include "tests/support/TempDir.h"

namespace pauserun {

constexpr float frameTime = 1.0f / 60.0f;

// What can be compared between two runs of one match.
struct Snapshot {
    double time = 0.0;
    std::int64_t physicsSteps = 0;
    std::size_t sounds = 0;
    int liveEnemies = 0;
    std::vector<platform::Vector3> enemyPositions;
    int playerHitPoints = 0;
    platform::Vector2 aim;
    bool operator==(const Snapshot&) const = default;
};

class PauseRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dataDir);
        platform::Application::SetDeviceUniqueIdentifier("e2e-pause");
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    }

    static Snapshot Take(platform::Engine& engine) {
        Snapshot s;
        s.time = platform::Time::GameTimeAsDouble();
        s.physicsSteps = engine.PhysicsStepCount();
        s.sounds = engine.Service<platform::Audio>().Record().size();
        if (platform::Pool* pool = platform::Pool::Find(EnemyDirector::ENEMY_POOL_NAME)) {
            for (platform::Transform* child : pool->SceneObject().Transform().Children()) {
                if (!child->SceneObject().ActiveInHierarchy()) continue;
                ++s.liveEnemies;
                s.enemyPositions.push_back(child->Position());
            }
        }
        if (GameManager::Instance != nullptr && GameManager::Instance->currentPlayer != nullptr) {
            s.playerHitPoints = GameManager::Instance->currentPlayer->HitPoints();
            s.aim = GameManager::Instance->currentPlayer->GunRotationAngle();
        }
        return s;
    }

    // One launch, a touch that starts the level and a drag, `before` frames of play, a pause
    // of `paused` frames (none: no pause at all), then `after` frames.
    Snapshot Play(int before, int paused, int after, Snapshot* duringPause = nullptr) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        testsupport::ForgetEarlierRuns();
        platform::Engine engine;
        platform::Random::InitState(5);
        EXPECT_TRUE(platform::ProjectSettings::Load("ProjectSettings.json"));
        platform::ProjectContext::Current().Install(platform::ProjectSettings::Current().installers);
        engine.Scenes().LoadScene(0);
        GamePause pause(engine);
        for (int i = 0; i < 60 * 20 && GameManager::Instance == nullptr; ++i) pause.Step(frameTime);
        EXPECT_NE(GameManager::Instance, nullptr) << "the main scene never came up";
        pause.Step(frameTime);
        platform::InputSystem& input = engine.Service<platform::InputSystem>();
        input.QueuePress({540.0f, 900.0f});  // held: the gun keeps firing
        pause.Step(frameTime);
        EXPECT_EQ(GameManager::Instance->CurrentState(), GameState::Active);
        for (int i = 0; i < before; ++i) {
            if (i % 20 == 0) input.QueuePointerMoveBy({6.0f, 2.0f});
            pause.Step(frameTime);
        }
        if (paused > 0) {
            pause.Hold(GamePause::MENU, true);
            const Snapshot held = Take(engine);
            for (int i = 0; i < paused; ++i) EXPECT_FALSE(pause.Step(frameTime));
            EXPECT_TRUE(engine.Service<platform::Audio>().Paused());
            if (duringPause != nullptr) *duringPause = Take(engine);
            EXPECT_EQ(Take(engine), held) << "something moved while paused";
            pause.Hold(GamePause::MENU, false);
            EXPECT_FALSE(engine.Service<platform::Audio>().Paused());
            // The pause let go of the held touch; the player's hand is still on the screen.
            input.QueuePress({540.0f, 900.0f});
        }
        for (int i = 0; i < after; ++i) {
            if ((before + i) % 20 == 0) input.QueuePointerMoveBy({6.0f, 2.0f});
            pause.Step(frameTime);
        }
        const Snapshot end = Take(engine);
        engine.Quit();
        return end;
    }

    testsupport::TempDir _folder{"e2e-pause"};
    std::string dataDir = _folder.String();
};

TEST_F(PauseRun, APausedMatchGoesOnExactlyAsOneThatWasNeverPaused) {
    // The pause lets go of the held touch and the test presses again at once, so the first
    // frame after the pause sees the finger down as the reference does.
    Snapshot during;
    const Snapshot paused = Play(300, 240, 420, &during);
    EXPECT_GT(during.liveEnemies, 0) << "no enemy was out at the pause: nothing to stand still";
    EXPECT_GT(during.sounds, 0u);
    const Snapshot reference = Play(300, 0, 420);
    EXPECT_NE(reference.time, during.time);
    EXPECT_EQ(paused.time, reference.time);
    EXPECT_EQ(paused.physicsSteps, reference.physicsSteps);
    EXPECT_EQ(paused.liveEnemies, reference.liveEnemies);
    EXPECT_EQ(paused.enemyPositions, reference.enemyPositions);
    EXPECT_EQ(paused.playerHitPoints, reference.playerHitPoints);
    EXPECT_EQ(paused.aim, reference.aim);
}

}  // namespace pauserun

// The menus over the game are not the game's state: a world with them gives the state
// checksum a world without them gives, whatever page they show, so that a window session
// (which has them) and its playback (which need not) are compared on the game alone. The
// frame-rate text, which the player hides and shows from the settings, is left out as well.
#include <gtest/gtest.h>

#include <memory>

#include "game/ShowFps.h"
#include "game/StateChecksum.h"
#include "game/menus/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace {

// A small world of the game: one object in the first scene and one kept across loads.
void MakeWorld(platform::Engine& engine) {
    platform::Scene& scene = engine.Scenes().CreateScene("Main", 0);
    platform::SceneObject& shot = platform::SceneObject::Create("Shot", &scene);
    shot.Transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    platform::SceneObject& kept = platform::SceneObject::Create("Kept", &scene);
    platform::SceneObject::DontDestroyOnLoad(kept);
}

std::uint64_t WorldWithoutMenus() {
    platform::Engine engine;
    MakeWorld(engine);
    engine.Tick(1.0f / 60.0f);
    return StateChecksum::Compute(engine);
}

TEST(MenusOutsideStateTest, AWorldWithTheMenusSumsAsOneWithout) {
    const std::uint64_t without = WorldWithoutMenus();
    platform::Engine engine;
    // Made before anything of the game, as a window with controls makes them.
    PauseMenu menu(engine, GameSettings{}, {});
    MakeWorld(engine);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(StateChecksum::Compute(engine), without) << "closed";
    menu.SetStartButtonShown(true);
    EXPECT_EQ(StateChecksum::Compute(engine), without) << "start button shown";
    menu.Open();
    EXPECT_EQ(StateChecksum::Compute(engine), without) << "pause page";
    menu.OpenSettings();
    EXPECT_EQ(StateChecksum::Compute(engine), without) << "settings page";
    menu.Close();
    EXPECT_EQ(StateChecksum::Compute(engine), without) << "closed again";
}

TEST(MenusOutsideStateTest, TheGameBesideTheMenusStillCounts) {
    platform::Engine engine;
    PauseMenu menu(engine, GameSettings{}, {});
    MakeWorld(engine);
    engine.Tick(1.0f / 60.0f);
    const std::uint64_t before = StateChecksum::Compute(engine);
    // The object kept across loads shares its scene with the menus.
    platform::SceneObject* kept = platform::SceneObject::Find("Kept");
    ASSERT_NE(kept, nullptr);
    kept->Transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    const std::uint64_t moved = StateChecksum::Compute(engine);
    EXPECT_NE(moved, before);
    kept->SetActive(false);
    EXPECT_NE(StateChecksum::Compute(engine), moved);
}

TEST(MenusOutsideStateTest, TheFrameRateTextShownOrHiddenSumsTheSame) {
    platform::Engine engine;
    MakeWorld(engine);
    platform::SceneObject* hud = platform::SceneObject::Find("Shot");
    ASSERT_NE(hud, nullptr);
    platform::SceneObject& fps = platform::SceneObject::Create("Fps", hud->Scene());
    fps.Transform().SetParent(&hud->Transform());
    fps.AddComponent<Ombrevale::GameName::ShowFps>();
    engine.Tick(1.0f / 60.0f);
    const std::uint64_t shown = StateChecksum::Compute(engine);
    fps.SetActive(false);
    EXPECT_EQ(StateChecksum::Compute(engine), shown);
    // The object it sits under is still the game's.
    hud->Transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
    EXPECT_NE(StateChecksum::Compute(engine), shown);
}

}  // namespace

// The shipped game in a hidden 540 x 960 window, driven as `grower` drives it (GameSession +
// WindowRunner at a fixed frame time and seed), checked on the rendered pixels: the start view
// after the boot, the in-game view after a touch, and a grower that swells under hits.
//
// Colours and rects come from the loaded content at run time (the live components the scene
// and template files made), so content tuning does not break the checks. Without a display
// the test skips; run it under `xvfb-run -a ... env LIBGL_ALWAYS_SOFTWARE=1`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/WindowRunner.h"
#include "game/EnemyDirector.h"
#include "game/GameManager.h"
#include "game/Grower.h"
#include "game/Healthbar.h"
#include "game/LevelContext.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/pool/Pool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/FrameImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/e2e/window/WindowSession.h"

namespace {

using platform::Color;
using platform::FrameImage;
using platform::Rect;
using Pixel = std::array<std::uint8_t, 4>;

constexpr float frameTime = 1.0f / 60.0f;
constexpr int Seconds(float s) { return static_cast<int>(s * 60.0f); }

int Channel(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

bool Near(Pixel p, const Color& c, int tolerance) {
    return std::abs(p[0] - Channel(c.r)) <= tolerance && std::abs(p[1] - Channel(c.g)) <= tolerance &&
           std::abs(p[2] - Channel(c.b)) <= tolerance;
}

// A lit surface of this base colour: the same hue at any brightness (light and ambient are
// close to white), and not too dark to tell.
bool SameHue(Pixel p, const Color& c) {
    const float sum = static_cast<float>(p[0] + p[1] + p[2]);
    const float base = c.r + c.g + c.b;
    if (sum < 60.0f || base <= 0.0f) return false;
    return std::fabs(p[0] / sum - c.r / base) < 0.06f && std::fabs(p[1] / sum - c.g / base) < 0.06f &&
           std::fabs(p[2] / sum - c.b / base) < 0.06f;
}

int Count(const FrameImage& f, const platform::Rect& area, const std::function<bool(Pixel)>& test) {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
    const int x1 = std::min(f.width, static_cast<int>(area.x + area.width));
    const int y1 = std::min(f.height, static_cast<int>(area.y + area.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(f.Pixel(x, y))) ++n;
    return n;
}

bool Bright(Pixel p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

class WindowGame : public windowtest::WindowSession {
protected:
    void SetUp() override {
        WindowRunSettings settings;
        settings.hidden = true;
        settings.frameTime = frameTime;
        Open("window-game", settings, [this] { BeforeStart(); });
    }
    // Runs in SetUp before the game starts (the data folder exists then).
    virtual void BeforeStart() {}

    static GameManager* Game() { return GameManager::Instance; }

    // The HUD's "Level 1" text (an empty data folder plays the first level) is on the draw list
    // and shows in its colour in its rect.
    void ExpectLevelText(const FrameImage& f, const char* view) {
        SCOPED_TRACE(view);
        int found = 0;
        for (platform::Graphic* g : DrawList()) {
            const auto* text = dynamic_cast<platform::Text*>(g);
            if (text == nullptr || text->text != "Level 1") continue;
            ++found;
            EXPECT_GT(Count(f, text->ScreenRect(), [&](Pixel p) { return Near(p, text->color, 40); }), 40)
                << "the level text hardly shows";
        }
        EXPECT_EQ(found, 1);
    }

    // The mean of `value` over the frame's pixels above the HUD band and the gun.
    static double MeanAbove(const FrameImage& f, double (*value)(Pixel)) {
        double sum = 0.0;
        long n = 0;
        for (int y = 0; y < f.height * 3 / 4; ++y)
            for (int x = 0; x < f.width; ++x, ++n) sum += value(f.Pixel(x, y));
        return n > 0 ? sum / static_cast<double>(n) : 0.0;
    }
    // Brightness, 0..255.
    static double MeanBrightness(const FrameImage& f) {
        return MeanAbove(f, [](Pixel p) { return (p[0] + p[1] + p[2]) / 3.0; });
    }

    // The screen-canvas graphics drawn this frame.
    std::vector<platform::Graphic*> DrawList() {
        std::vector<platform::Graphic*> list;
        session->Engine().Service<platform::UiSystem>().CollectDrawList(list);
        return list;
    }

    // Live growers of the enemy pool.
    static std::vector<Grower*> LiveGrowers() {
        std::vector<Grower*> out;
        platform::Pool* pool = platform::Pool::Find(EnemyDirector::ENEMY_POOL_NAME);
        if (pool == nullptr) return out;
        for (platform::Transform* child : pool->SceneObject().Transform().Children()) {
            Grower* g = child->SceneObject().GetComponent<Grower>();
            if (g != nullptr && child->SceneObject().ActiveInHierarchy() && !g->IsDead() &&
                g->HitPoints() > 0)
                out.push_back(g);
        }
        return out;
    }
};

TEST_F(WindowGame, BootStartViewTouchInGameViewAndAGrowerSwellingUnderHits) {
    // ---- boot: the splash, then the main scene waiting for the first touch
    ASSERT_TRUE(RunUntil([] { return Game() != nullptr; }, Seconds(20))) << "the main scene never came up";
    RunFor(Seconds(0.5f));
    ASSERT_EQ(Game()->CurrentState(), GameState::Start);
    const FrameImage& start = Shot("start");
    ASSERT_EQ(start.width, 540);
    ASSERT_EQ(start.height, 960);
    const float w = static_cast<float>(start.width), h = static_cast<float>(start.height);

    {
        SCOPED_TRACE("start view");
        // The start view's texts in the upper half of the screen show in their colour.
        int texts = 0, inked = 0;
        for (platform::Graphic* g : DrawList()) {
            const auto* text = dynamic_cast<platform::Text*>(g);
            if (text == nullptr || text->text.empty()) continue;
            const platform::Rect r = text->ScreenRect();
            if (r.Center().y < h * 0.5f) continue;
            ++texts;
            inked += Count(start, r, [&](Pixel p) { return Near(p, text->color, 40); });
        }
        EXPECT_GE(texts, 1) << "no text in the upper half";
        EXPECT_GT(inked, 400) << "the start texts hardly show";
        // Bright text pixels in the upper part.
        EXPECT_GT(Count(start, {0, h * 0.55f, w, h * 0.45f}, Bright), 200);
        // No crosshair before play: the screen centre is not the white plus sign.
        EXPECT_LT(Count(start, {w / 2 - 20, h / 2 - 20, 40, 40}, Bright), 30);
        ExpectLevelText(start, "start");
    }

    // ---- a touch starts the level; the in-game view shows the player's health bar
    auto& input = session->Engine().Service<platform::InputSystem>();
    input.SetVirtualPointer(platform::PointerDevice::Touchscreen);
    input.QueuePress({w / 2, h * 0.4f});
    ASSERT_TRUE(RunUntil([] { return Game()->CurrentState() == GameState::Active; }, Seconds(2)));
    input.QueueRelease();
    RunFor(Seconds(3));
    ASSERT_EQ(Game()->CurrentState(), GameState::Active) << "the level ended within three seconds";
    {
        SCOPED_TRACE("in-game view");
        const FrameImage& game = Shot("in-game");
        int bars = 0;
        for (platform::Graphic* g : DrawList()) {
            auto* image = dynamic_cast<platform::Image*>(g);
            if (image == nullptr) continue;
            const Healthbar* bar = image->SceneObject().GetComponentInParent<Healthbar>();
            if (bar == nullptr || bar->BarVisual() != image) continue;
            ++bars;
            const platform::Rect r = image->FilledScreenRect();
            EXPECT_GT(r.width * r.height, 200.0f) << "the player's bar is (nearly) empty";
            const platform::Rect inner{r.x + 2, r.y + 2, r.width - 4, r.height - 4};
            const int painted = Count(game, inner, [&](Pixel p) { return Near(p, image->color, 30); });
            EXPECT_GT(painted, inner.width * inner.height * 0.9f)
                << "the bar is not in its colour in its rect";
        }
        EXPECT_EQ(bars, 1) << "one health bar on the screen canvases: the player's";

        // The crosshair: bright pixels around the centre, a plus sign rather than a blob.
        const platform::Rect centre{w / 2 - 20, h / 2 - 20, 40, 40};
        EXPECT_TRUE(Bright(game.Pixel(game.width / 2, game.height / 2)));
        const int cross = Count(game, centre, Bright);
        EXPECT_GT(cross, 30);
        EXPECT_LT(cross, 40 * 40 / 2);
        EXPECT_FALSE(Bright(game.Pixel(game.width / 2 + 14, game.height / 2 + 14)));
        ExpectLevelText(game, "in-game");
    }

    // ---- a grower in front of the camera swells under hits
    ASSERT_TRUE(RunUntil([] { return !LiveGrowers().empty(); }, Seconds(10))) << "no grower came";
    Grower* grower = LiveGrowers().front();
    platform::SceneObject& body = grower->SceneObject();
    const platform::SkinnedMeshRenderer* skin = body.GetComponentInChildren<platform::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    const Color colour = skin->color;
    // Held still on the ground five units ahead of the camera, on the screen's centre line.
    if (auto* agent = body.GetComponent<platform::NavMeshAgent>()) agent->SetEnabled(false);
    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    platform::Vector3 ahead = camera->Transform().Forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const platform::Vector3 eye = camera->Transform().Position();
    const platform::Vector3 place{eye.x + ahead.x * 5.0f, body.Transform().Position().y,
                                  eye.z + ahead.z * 5.0f};
    body.Transform().SetPosition(place);
    // Growers are alike: keep the others out of the picture.
    for (Grower* other : LiveGrowers())
        if (other != grower) other->SceneObject().SetActive(false);
    RunFor(Seconds(0.5f));

    const platform::Vector3 onScreen = camera->WorldToScreenPoint(place + platform::Vector3{0, 1, 0});
    ASSERT_GT(onScreen.z, 0.0f);
    const platform::Rect around{onScreen.x - w * 0.4f, onScreen.y - h * 0.3f, w * 0.8f, h * 0.6f};
    auto outline = [&] { return Count(Shot(), around, [&](Pixel p) { return SameHue(p, colour); }); };
    const int before = outline();
    Shot("grower-before");
    EXPECT_GT(before, 500) << "the grower is not on the screen";

    // Hits through its trigger contacts, leaving it one hit point.
    const int hits = grower->HitPoints() - 1;
    ASSERT_GT(hits, 0);
    platform::Collider* collider = body.GetComponent<platform::Collider>();
    ASSERT_NE(collider, nullptr);
    for (int i = 0; i < hits; ++i) static_cast<platform::Component&>(*grower).OnTriggerContact(*collider);
    RunFor(Seconds(0.5f));  // the swell tween settles
    ASSERT_TRUE(body.ActiveInHierarchy()) << "the grower burst";
    EXPECT_EQ(grower->HitPoints(), 1);
    EXPECT_NE(grower->HealthBar(), nullptr) << "a hit grower shows its floating bar";
    const int after = outline();
    Shot("grower-after");
    std::cout << "grower outline: " << before << " -> " << after << " pixels, time "
              << platform::Time::GameTime() << " s\n";
    EXPECT_GT(after, before * 1.2) << "before " << before << ", after " << after;
}

// A grower stands on the lit floor: its blob shadow beside the body is darker than the floor
// a little further out at the same distance from the camera.
TEST_F(WindowGame, AGrowersShadowIsDarkerThanTheLitFloorBesideIt) {
    ASSERT_TRUE(RunUntil([] { return Game() != nullptr; }, Seconds(20)));
    RunFor(Seconds(0.5f));
    auto& input = session->Engine().Service<platform::InputSystem>();
    input.SetVirtualPointer(platform::PointerDevice::Touchscreen);
    input.QueuePress({270.0f, 400.0f});
    ASSERT_TRUE(RunUntil([] { return Game()->CurrentState() == GameState::Active; }, Seconds(2)));
    input.QueueRelease();
    ASSERT_TRUE(RunUntil([] { return !LiveGrowers().empty(); }, Seconds(10))) << "no grower came";
    Grower* grower = LiveGrowers().front();
    platform::SceneObject& body = grower->SceneObject();
    if (auto* agent = body.GetComponent<platform::NavMeshAgent>()) agent->SetEnabled(false);
    for (Grower* other : LiveGrowers())
        if (other != grower) other->SceneObject().SetActive(false);
    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    platform::Vector3 ahead = camera->Transform().Forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const platform::Vector3 side{ahead.z, 0.0f, -ahead.x};
    const platform::Vector3 eye = camera->Transform().Position();
    const platform::Vector3 place{eye.x + ahead.x * 6.0f, 0.0f, eye.z + ahead.z * 6.0f};
    body.Transform().SetPosition(place);
    RunFor(Seconds(0.3f));
    const FrameImage& f = Shot("shadow");
    auto brightness = [&](const platform::Vector3& world) {
        const platform::Vector3 s = camera->WorldToScreenPoint(world);
        const Pixel p = f.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
        return p[0] + p[1] + p[2];
    };
    const int shadow = brightness(place + side * 0.72f);
    const int floor = brightness(place + side * 1.5f);
    std::cout << "shadow " << shadow << ", floor " << floor << "\n";
    EXPECT_LT(shadow, floor * 0.8) << "shadow " << shadow << ", floor " << floor;
}

// The fifth level plays at night: with the counter at 4 its frame is darker than the first
// level's, which the plain fixture plays.
class NightLevel : public WindowGame {
protected:
    void BeforeStart() override {
        std::ofstream(std::filesystem::path(dataDir) / "prefs.json") << R"({"int": {"LVL": 4}})";
    }
};

TEST_F(NightLevel, IsDarkerThanTheDayLevels) {
    ASSERT_TRUE(RunUntil([] { return Game() != nullptr; }, Seconds(20)));
    RunFor(Seconds(0.5f));
    ASSERT_EQ(Game()->NextLevelIndex(), 4);
    const double night = MeanBrightness(Shot("night"));
    // The same start view on the day levels: the counter set back, the main scene reloaded.
    for (int counter : {0, 1}) {
        platform::Prefs::SetInt(GameManager::LVL_KEY, counter);
        GameManager* before = Game();
        Game()->RequestNextLevel();
        ASSERT_TRUE(RunUntil([before] { return Game() != nullptr && Game() != before; }, Seconds(5)));
        RunFor(Seconds(0.5f));
        ASSERT_EQ(Game()->NextLevelIndex(), counter);
        const double day = MeanBrightness(Shot(counter == 0 ? "day-1" : "day-2"));
        std::cout << "night " << night << ", day level " << counter + 1 << " " << day << "\n";
        EXPECT_LT(night, day * 0.6) << "night " << night << ", day " << day;
    }
}

// The horde level, chosen with --level horde, names itself in the start view and plays under
// a blood moon: its frame is redder than the first level's.
class HordeLevel : public WindowGame {
protected:
    void BeforeStart() override { options.level = "horde"; }
    // Red less green.
    static double MeanRedness(const FrameImage& f) {
        return MeanAbove(f, [](Pixel p) { return static_cast<double>(p[0]) - static_cast<double>(p[1]); });
    }
};

TEST_F(HordeLevel, NamesItselfAndIsRedderThanTheFirstLevel) {
    ASSERT_TRUE(RunUntil([] { return Game() != nullptr; }, Seconds(20)));
    RunFor(Seconds(0.5f));
    ASSERT_TRUE(Game()->NextLevel().horde);
    EXPECT_EQ(Game()->CurrentLevel()->LevelName(), "Horde");
    const double horde = MeanRedness(Shot("horde"));
    platform::Prefs::SetInt(GameManager::LVL_KEY, 0);
    GameManager* before = Game();
    Game()->RequestNextLevel();
    ASSERT_TRUE(RunUntil([before] { return Game() != nullptr && Game() != before; }, Seconds(5)));
    RunFor(Seconds(0.5f));
    ASSERT_EQ(Game()->NextLevelIndex(), 0);
    const double first = MeanRedness(Shot("level-1"));
    std::cout << "redness: horde " << horde << ", level 1 " << first << "\n";
    EXPECT_GT(horde, first + 15.0);
}

}  // namespace

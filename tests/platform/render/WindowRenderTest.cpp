// Rendering checks on real frames: a hidden GL window renders small scenes and the tests look
// at the pixels. Without a display every test here skips (run them under xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/WindowRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Crosshair.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldCanvas.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/render/gl/OffscreenView.h"
#include "platform/render/gl/SdlInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TempDir.h"

namespace {

using namespace platform;
using Pixel = std::array<std::uint8_t, 4>;

constexpr int screenWidth = 270, screenHeight = 480;

bool IsRed(Pixel p) { return p[0] > p[1] + 60 && p[0] > p[2] + 60; }
bool IsGreen(Pixel p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }
bool IsBlue(Pixel p) { return p[2] > p[0] + 60 && p[2] > p[1] + 60; }
bool IsWhite(Pixel p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

int Count(const FrameImage& f, const std::function<bool(Pixel)>& test, Rect area = {0, 0, 1e9f, 1e9f}) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (area.Contains({static_cast<float>(x), static_cast<float>(y)}) && test(f.Pixel(x, y))) ++n;
    return n;
}

class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        view = OffscreenView::Open(screenWidth, screenHeight);
        if (!view) GTEST_SKIP() << "no display to open a GL window on";
        auto& cam = SceneObject::Create("Camera");
        cam.tag = "MainCamera";
        cam.Transform().SetPosition({0, 0, -6});
        camera = &cam.AddComponent<Camera>();
        auto& sun = SceneObject::Create("Sun");
        sun.Transform().SetEulerAngles({50, 30, 0});
        light = &sun.AddComponent<Light>();
        // The crosshair is drawn only where a scene asks for it.
        SceneObject::Create("Aim").AddComponent<Crosshair>();
    }

    // Set GROWER_TEST_SHOTS to a folder to keep each test's last frame as a PNG there.
    void TearDown() override {
        const char* shots = std::getenv("GROWER_TEST_SHOTS");
        if (view && shots != nullptr && *shots != '\0')
            view->SavePng(std::string(shots) + "/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }

    const FrameImage& Frame() {
        engine.Tick(0.02f);
        view->Render();
        return view->Capture();
    }
    Pixel At(const FrameImage& f, Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return f.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Engine engine;
    std::unique_ptr<OffscreenView> view;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

TEST_F(WindowRender, BoxShowsInItsColourAndTheCrosshairAtTheCentre) {
    auto& box = SceneObject::Create("Box");
    box.Transform().SetPosition({1.2f, 0, 0});
    box.AddComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1};

    const FrameImage& f = Frame();
    ASSERT_EQ(f.width, screenWidth);
    ASSERT_EQ(f.height, screenHeight);
    EXPECT_TRUE(IsWhite(f.Pixel(screenWidth / 2, screenHeight / 2)));
    EXPECT_TRUE(IsRed(At(f, {1.2f, 0, 0})));
    EXPECT_FALSE(IsRed(At(f, {-1.2f, 0, 0})));
    // Elsewhere the frame is the light's background colour.
    const Pixel corner = f.Pixel(2, screenHeight - 3);
    EXPECT_NEAR(corner[2], light->background.b * 255, 2);
    EXPECT_NEAR(corner[0], light->background.r * 255, 2);
    // Only a small part of the frame is the box.
    const int red = Count(f, IsRed);
    EXPECT_GT(red, 500);
    EXPECT_LT(red, screenWidth * screenHeight / 4);

    view->Renderer().showCrosshair = false;
    EXPECT_FALSE(IsWhite(Frame().Pixel(screenWidth / 2, screenHeight / 2)));
}

// A grower's outline grows as its blend shapes and its scale grow.
TEST_F(WindowRender, BlendShapesAndScaleGrowTheOutline) {
    view->Renderer().showCrosshair = false;
    auto& grower = SceneObject::Create("Grower");
    auto& body = grower.AddComponent<SkinnedMeshRenderer>();
    body.mesh = PrimitiveMesh::Capsule;
    body.color = {0.3f, 0.85f, 0.3f, 1};

    const int fresh = Count(Frame(), IsGreen);
    EXPECT_GT(fresh, 1000);
    body.SetBlendShapeWeight(0, 100);
    const int swollen = Count(Frame(), IsGreen);
    EXPECT_GT(swollen, fresh * 1.3);
    body.SetBlendShapeWeight(1, 100);
    const int lumpy = Count(Frame(), IsGreen);
    EXPECT_GT(lumpy, swollen * 1.05);
    grower.Transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    const int big = Count(Frame(), IsGreen);
    EXPECT_GT(big, lumpy * 1.8);
    // Back to rest shows the fresh outline again.
    grower.Transform().SetLocalScale({1, 1, 1});
    body.SetBlendShapeWeight(0, 0);
    body.SetBlendShapeWeight(1, 0);
    EXPECT_EQ(Count(Frame(), IsGreen), fresh);
}

TEST_F(WindowRender, CanvasDrawsFilledImagesAndTexts) {
    auto& root = SceneObject::Create("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    root.AddComponent<RectTransform>();

    auto& bar = SceneObject::Create("Bar");
    bar.Transform().SetParent(&root.Transform());
    auto& barRect = bar.AddComponent<RectTransform>();
    barRect.anchorMin = barRect.anchorMax = {0.5f, 0.0f};
    barRect.anchoredPosition = {0, 60};
    barRect.sizeDelta = {200, 30};
    auto& image = bar.AddComponent<Image>();
    image.type = ImageType::Filled;
    image.color = {0.1f, 0.2f, 0.95f, 1};
    image.SetFillAmount(0.25f);

    auto& label = SceneObject::Create("Label");
    label.Transform().SetParent(&root.Transform());
    auto& labelRect = label.AddComponent<RectTransform>();
    labelRect.anchorMin = labelRect.anchorMax = {0.5f, 1.0f};
    labelRect.anchoredPosition = {0, -80};
    labelRect.sizeDelta = {260, 80};
    auto& text = label.AddComponent<Text>();
    text.text = "TAP TO START";
    text.fontSize = 32;
    text.color = {1, 1, 1, 1};

    const FrameImage& f = Frame();
    const Rect barArea = barRect.ScreenRect();
    EXPECT_TRUE(IsBlue(
        f.Pixel(static_cast<int>(barArea.x + barArea.width * 0.1f), static_cast<int>(barArea.Center().y))));
    EXPECT_FALSE(IsBlue(
        f.Pixel(static_cast<int>(barArea.x + barArea.width * 0.4f), static_cast<int>(barArea.Center().y))));
    // About a quarter of the bar is filled.
    EXPECT_NEAR(Count(f, IsBlue, barArea), 200 * 30 / 4, 200 * 30 / 20);

    const Rect textArea = labelRect.ScreenRect();
    const int inked = Count(f, IsWhite, textArea);
    EXPECT_GT(inked, 300);
    EXPECT_LT(inked, static_cast<int>(textArea.width * textArea.height / 2));
    EXPECT_EQ(Count(f, IsWhite, {0, 0, static_cast<float>(screenWidth), textArea.y - 2}) -
                  Count(f, IsWhite, {screenWidth / 2.0f - 20, screenHeight / 2.0f - 20, 40, 40}),
              0)
        << "white only in the text and the crosshair";

    text.text.clear();
    EXPECT_EQ(Count(Frame(), IsWhite, textArea), 0);
}

TEST_F(WindowRender, WorldCanvasFollowsItsObjectOnScreen) {
    view->Renderer().showCrosshair = false;
    auto& anchor = SceneObject::Create("Healthbar");
    anchor.Transform().SetPosition({-1, 1.5f, 0});
    anchor.AddComponent<WorldCanvas>().referenceDistance = 6;
    anchor.AddComponent<RectTransform>().sizeDelta = {100, 16};
    auto& fill = SceneObject::Create("Fill");
    fill.Transform().SetParent(&anchor.Transform());
    fill.AddComponent<RectTransform>().sizeDelta = {100, 16};
    fill.AddComponent<Image>().color = {0.95f, 0.1f, 0.1f, 1};

    const FrameImage& f = Frame();
    EXPECT_TRUE(IsRed(At(f, {-1, 1.5f, 0})));
    // At the reference distance one unit is half a pixel on a 480-pixel-high screen.
    EXPECT_NEAR(Count(f, IsRed), 50 * 8, 60);

    anchor.Transform().SetPosition({-1, 1.5f, 6});  // twice as far: a quarter of the pixels
    EXPECT_NEAR(Count(Frame(), IsRed), 25 * 4, 30);
    anchor.Transform().SetPosition({0, 0, -10});  // behind the camera
    EXPECT_EQ(Count(Frame(), IsRed), 0);
}

// A close floating canvas grows only up to its cap, stays below the top band kept for the HUD,
// and its alpha fades it.
TEST_F(WindowRender, WorldCanvasIsCappedKeptOutOfTheTopBandAndFaded) {
    view->Renderer().showCrosshair = false;
    auto& anchor = SceneObject::Create("Healthbar");
    anchor.Transform().SetPosition({0, 0, -4.5f});  // 1.5 units away: four times the size
    auto& canvas = anchor.AddComponent<WorldCanvas>();
    canvas.referenceDistance = 6;
    anchor.AddComponent<RectTransform>().sizeDelta = {100, 16};
    auto& fill = SceneObject::Create("Fill");
    fill.Transform().SetParent(&anchor.Transform());
    fill.AddComponent<RectTransform>().sizeDelta = {100, 16};
    fill.AddComponent<Image>().color = {0.95f, 0.1f, 0.1f, 1};

    EXPECT_NEAR(Count(Frame(), IsRed), 200 * 32, 300) << "uncapped";
    canvas.maxPixelsPerUnit = 1;  // half a pixel per unit on this 480-pixel-high screen
    EXPECT_NEAR(Count(Frame(), IsRed), 50 * 8, 60) << "capped";

    // High up, its middle would land 10 pixels below the top edge.
    const float up = (screenHeight / 2.0f - 10.0f) / (screenHeight / 2.0f) * 1.5f *
                     std::tan(glm::radians(camera->fieldOfView / 2));
    anchor.Transform().SetPosition({0, up, -4.5f});
    EXPECT_GT(Count(Frame(), IsRed, {0, screenHeight - 10.0f, screenWidth, 10}), 0)
        << "without a margin it reaches the top";
    canvas.topMargin = 100;  // 50 pixels here
    const FrameImage& f = Frame();
    EXPECT_EQ(Count(f, IsRed, {0, screenHeight - 50.0f, screenWidth, 50}), 0) << "in the top band";
    EXPECT_NEAR(Count(f, IsRed), 50 * 8, 60) << "drawn just below it";

    canvas.alpha = 0.0f;
    EXPECT_EQ(Count(Frame(), IsRed), 0) << "faded out";
    canvas.alpha = 0.5f;
    const int half = Count(Frame(), [](Pixel p) { return p[0] > p[1] + 30 && p[0] < 230; });
    EXPECT_GT(half, 300) << "half faded: red mixed with the background";
}

// A box over a floor casts its shadow along the light: the floor there is darker than the
// floor beside it, and alike once the renderer's shadows are off.
TEST_F(WindowRender, ABoxCastsItsShadowOnTheFloorAlongTheLight) {
    camera->Transform().SetPosition({0, 9, -9});
    camera->Transform().SetEulerAngles({45, 0, 0});
    light->Transform().SetEulerAngles({60, 180, 0});  // down and towards the camera (-Z)
    light->ambient = {0.25f, 0.25f, 0.25f, 1};
    view->Renderer().showCrosshair = false;  // it would sit on the shadow
    auto& floor = SceneObject::Create("Floor");
    auto& plane = floor.AddComponent<MeshRenderer>();
    plane.mesh = PrimitiveMesh::Plane;
    plane.color = {0.8f, 0.8f, 0.8f, 1};
    auto& box = SceneObject::Create("Box");
    box.Transform().SetPosition({0, 1.5f, 0});
    box.AddComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1};
    // The light falls at 60 degrees: the box's shadow reaches 0.6 to 1.7 units in front of it.
    const Vector3 shaded{0, 0, -1.2f}, lit{2.5f, 0, -1.2f};
    auto brightness = [](Pixel p) { return p[0] + p[1] + p[2]; };
    const FrameImage& f = Frame();
    const int inShadow = brightness(At(f, shaded)), beside = brightness(At(f, lit));
    EXPECT_LT(inShadow, beside * 0.75) << "shadow " << inShadow << ", lit floor " << beside;
    view->Renderer().shadows = false;
    const FrameImage& g = Frame();
    EXPECT_NEAR(brightness(At(g, shaded)), brightness(At(g, lit)), 6) << "without shadows";
}

class WindowRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        Application::ResetQuit();
    }
    void TearDown() override { Application::ResetQuit(); }
    testsupport::TempDir _folder{"grower-render"};
    const std::filesystem::path dir = _folder.Path();
};

TEST_F(WindowRunnerTest, ScreenshotAfterFramesIsAPngOfTheWindow) {
    WindowRunSettings s;
    s.hidden = true;
    s.frames = 3;
    s.frameTime = 0.02f;
    s.screenshotPath = (dir / "shot.png").string();
    WindowRunner runner(s);
    if (!runner.Open()) GTEST_SKIP() << "no display to open a GL window on";
    Engine engine;
    SceneObject::Create("Aim").AddComponent<Crosshair>();
    ASSERT_EQ(runner.Run(engine), 0);
    EXPECT_EQ(runner.FramesRun(), 3);
    EXPECT_EQ(Time::FrameCount(), 3);

    FrameImage png;
    ASSERT_TRUE(png.ReadPng(s.screenshotPath));
    EXPECT_EQ(png.width, 540);
    EXPECT_EQ(png.height, 960);
    EXPECT_TRUE(IsWhite(png.Pixel(270, 480)));
    EXPECT_FALSE(IsWhite(png.Pixel(10, 10)));
}

TEST_F(WindowRunnerTest, UnwritableScreenshotFailsWithALoggedError) {
    WindowRunSettings s;
    s.hidden = true;
    s.screenshotPath = (dir / "missing" / "shot.png").string();
    WindowRunner runner(s);
    if (!runner.Open()) GTEST_SKIP() << "no display to open a GL window on";
    Engine engine;
    LogCapture log;
    EXPECT_EQ(runner.Run(engine), 1);
    EXPECT_EQ(runner.FramesRun(), 1);
    EXPECT_EQ(log.CountPrefix("The screenshot " + s.screenshotPath + " could not be written: "), 1);
}

TEST_F(WindowRunnerTest, EscapeQuitsBeforeTheNextFrame) {
    WindowRunSettings s;
    s.hidden = true;
    WindowRunner runner(s);
    if (!runner.Open()) GTEST_SKIP() << "no display to open a GL window on";
    Engine engine;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    EXPECT_EQ(runner.Run(engine), 0);
    EXPECT_EQ(runner.FramesRun(), 0);
    EXPECT_TRUE(Application::QuitRequested());
}

// SDL's pointer events reach the engine's devices with y flipped and in drawable pixels.
TEST(SdlInputTest, PointerEventsFeedTheDevices) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    InputSystem& input = engine.Service<InputSystem>();
    SdlInput::SetSizes(540, 960, 1080, 1920);  // a display at twice the density

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 60;
    e.motion.xrel = 5;
    e.motion.yrel = 10;
    ASSERT_TRUE(SdlInput::Feed(e, input));
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 60;
    SdlInput::Feed(e, input);
    engine.Tick(0.02f);
    EXPECT_EQ(input.Mouse().Position(), Vector2(200, 1920 - 120));
    EXPECT_TRUE(input.Mouse().LeftButtonPressed());

    // Mouse events made up from touches are dropped; the finger drives the touch screen.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID;
    e.motion.x = 400;
    SdlInput::Feed(e, input);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    SdlInput::Feed(e, input);
    e.tfinger.fingerId = 8;  // a second finger is ignored
    e.tfinger.x = 0.9f;
    SdlInput::Feed(e, input);
    engine.Tick(0.02f);
    EXPECT_EQ(input.Mouse().Position(), Vector2(200, 1920 - 120));
    EXPECT_TRUE(input.Touchscreen().Pressed());
    EXPECT_EQ(input.Touchscreen().Position(), Vector2(270, 480));

    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 7;
    SdlInput::Feed(e, input);
    engine.Tick(0.02f);
    EXPECT_FALSE(input.Touchscreen().Pressed());

    e = {};
    e.type = SDL_KEYUP;
    EXPECT_FALSE(SdlInput::Feed(e, input));
}

// The engine names no game: a window opened without a title carries the program's name, and
// a title given wins.
TEST(GlWindowTitle, IsTheApplicationNameUnlessGiven) {
    Log::SetConsoleEnabled(false);
    Application::SetApplicationName("second-game");
    WindowSettings settings;
    settings.visible = false;
    settings.width = 64;
    settings.height = 64;
    auto untitled = GlWindow::Open(settings);
    if (!untitled) GTEST_SKIP() << "no display to open a GL window on";
    EXPECT_STREQ(SDL_GetWindowTitle(untitled->SdlWindow()), "second-game");
    untitled.reset();
    settings.title = "Level editor";
    auto titled = GlWindow::Open(settings);
    ASSERT_TRUE(titled);
    EXPECT_STREQ(SDL_GetWindowTitle(titled->SdlWindow()), "Level editor");
}

}  // namespace

// The splash in the window: a full-screen video player's frame covers the screen, letterboxed
// in black, and its picture is sent to the GPU once per new frame. Skips without a display.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Crosshair.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/OffscreenView.h"
#include "platform/render/gl/VideoOverlay.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/CaseName.h"

namespace {

using namespace platform;
using Pixel = std::array<std::uint8_t, 4>;

// One second at 10 frames per second, 32 x 48: red for half a second, then blue.
const std::string redThenBlue = std::string(GROWER_FIXTURES_DIR) + "/platform/video/RedThenBlue.mp4";

bool IsRed(Pixel p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool IsBlue(Pixel p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }
bool IsBlack(Pixel p) { return p[0] < 12 && p[1] < 12 && p[2] < 12; }
bool IsGreen(Pixel p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }
bool IsWhite(Pixel p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

struct ScreenCase {
    const char* name;
    int width, height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class SplashOverlay : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        view = OffscreenView::Open(GetParam().width, GetParam().height);
        if (!view) GTEST_SKIP() << "no display to open a GL window on";
        auto& cam = SceneObject::Create("Camera");
        cam.tag = "MainCamera";
        cam.Transform().SetPosition({0, 0, -4});
        cam.AddComponent<Camera>();
        // A big green box behind the splash: it must not show through.
        auto& box = SceneObject::Create("Box");
        auto& mesh = box.AddComponent<MeshRenderer>();
        mesh.color = {0.2f, 0.9f, 0.2f, 1};
        mesh.size = {20, 20, 1};
        player = &SceneObject::Create("Splash").AddComponent<VideoPlayer>();
        player->SetClip(redThenBlue);
        // The crosshair is drawn only where a scene asks for it.
        SceneObject::Create("Aim").AddComponent<Crosshair>();
    }

    const FrameImage& Frame() {
        engine.Tick(0.02f);
        view->Render();
        return view->Capture();
    }

    // Counts the pixels inside and outside the picture's rect (a few pixels of the edge,
    // where the colours blend, are left out) that fail their test.
    void ExpectPicture(const FrameImage& f, bool (*inside)(Pixel)) {
        const Rect fit = VideoOverlay::FitRect(32, 48, f.width, f.height);
        const Rect core{fit.x + 3, fit.y + 3, fit.width - 6, fit.height - 6};
        const Rect edge{fit.x - 2, fit.y - 2, fit.width + 4, fit.height + 4};
        int wrongInside = 0, wrongOutside = 0, outside = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const Vector2 p{x + 0.5f, y + 0.5f};
                if (core.Contains(p)) wrongInside += inside(f.Pixel(x, y)) ? 0 : 1;
                if (!edge.Contains(p)) {
                    ++outside;
                    wrongOutside += IsBlack(f.Pixel(x, y)) ? 0 : 1;
                }
            }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);
        EXPECT_GT(outside, f.width * f.height / 10) << "the bars are there";
    }

    Engine engine;
    std::unique_ptr<OffscreenView> view;
    VideoPlayer* player = nullptr;
};

TEST_P(SplashOverlay, CoversTheScreenKeepingItsAspectWhilePlaying) {
    // No full-screen player: the world and the crosshair.
    const FrameImage& before = Frame();
    EXPECT_TRUE(IsGreen(before.Pixel(5, 5)));
    EXPECT_TRUE(IsWhite(before.Pixel(before.width / 2, before.height / 2)));
    EXPECT_EQ(view->Renderer().VideoUploads(), 0);

    player->Play();
    ExpectPicture(Frame(), IsRed);
    EXPECT_EQ(view->Renderer().VideoUploads(), 1);
    // The same video frame drawn again is not sent again.
    view->Render();
    EXPECT_EQ(view->Renderer().VideoUploads(), 1);

    for (int i = 0; i < 30; ++i) Frame();  // 0.6 s in: the blue half
    ExpectPicture(view->Capture(), IsBlue);
    EXPECT_EQ(view->Renderer().VideoUploads(), player->Frame().index + 1);

    // Stopped, the player has no frame: the world is back.
    player->Stop();
    const FrameImage& after = Frame();
    EXPECT_TRUE(IsGreen(after.Pixel(5, 5)));
    EXPECT_TRUE(IsWhite(after.Pixel(after.width / 2, after.height / 2)));

    // Played again from the start, index 0 is a new picture.
    const std::int64_t uploads = view->Renderer().VideoUploads();
    player->Play();
    ExpectPicture(Frame(), IsRed);
    EXPECT_EQ(view->Renderer().VideoUploads(), uploads + 1);
}

// Decoded pictures come top row first; the window must not show them upside down.
TEST_P(SplashOverlay, TopOfThePictureIsAtTheTopOfTheScreen) {
    // 32 x 32: red over blue.
    player->SetClip(std::string(GROWER_FIXTURES_DIR) + "/platform/render/RedOverBlue.mp4");
    player->Play();
    const FrameImage& f = Frame();  // rows from the bottom up
    const Rect fit = VideoOverlay::FitRect(32, 32, f.width, f.height);
    const int x = static_cast<int>(fit.Center().x);
    EXPECT_TRUE(IsRed(f.Pixel(x, static_cast<int>(fit.y + fit.height * 0.75f))));
    EXPECT_TRUE(IsBlue(f.Pixel(x, static_cast<int>(fit.y + fit.height * 0.25f))));
}

// A player that does not ask for the full screen leaves the window alone.
TEST_P(SplashOverlay, PlayerNotFullScreenDrawsNothing) {
    player->SetFullScreen(false);
    player->Play();
    EXPECT_TRUE(IsGreen(Frame().Pixel(5, 5)));
    EXPECT_EQ(view->Renderer().VideoUploads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SplashOverlay,
                         ::testing::Values(ScreenCase{"Portrait", 270, 480},
                                           ScreenCase{"Landscape", 480, 270}),
                         testsupport::CaseName());

}  // namespace

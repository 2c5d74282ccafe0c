/*
 * Checks the arithmetic that turns canvas units into screen pixels, from the canvas scale through
 * nested rectangles to the filled part of an image. The tests set a screen size, build a small
 * hierarchy and compare the resulting rectangles with values worked out by hand. No frame is
 * ticked, so a changed field must show in the next rectangle that is read. Rectangles start at
 * their lower left corner, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/CaseName.h"

namespace {

using platform::Rect;
using platform::Vector2;

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    // The screen size is set through a static call and outlives the fixture's engine, so it is put
    // back for the tests that follow.
    void TearDown() override { platform::Screen::SetSize(1080, 1920); }

    platform::Canvas& MakeCanvas() {
        platform::SceneObject& o = platform::SceneObject::Create("Canvas");
        o.AddComponent<platform::RectTransform>();
        return o.AddComponent<platform::Canvas>();
    }
    // The child keeps its default anchors and pivot unless a test sets them. With those defaults
    // sizeDelta is the plain size, which the fill tests rely on.
    platform::RectTransform& MakeChild(platform::SceneObject& parent, const char* name) {
        platform::SceneObject& o = platform::SceneObject::Create(name);
        o.Transform().SetParent(&parent.Transform(), false);
        return o.AddComponent<platform::RectTransform>();
    }
    platform::Engine engine;
};

struct ScaleCase {
    const char* name;
    int screenW, screenH;
    platform::CanvasScaleMode mode;
    // 0 follows the width, 1 follows the height, and values between blend the two.
    float match;
    float expectedScale;
};

class CanvasScaleTest : public UiLayoutTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, RectSizeTimesScaleIsTheScreen) {
    const ScaleCase c = GetParam();
    platform::Screen::SetSize(c.screenW, c.screenH);
    platform::Canvas& canvas = MakeCanvas();
    canvas.scaleMode = c.mode;
    canvas.matchWidthOrHeight = c.match;
    // Set in every case on purpose: the modes that scale with the screen must ignore it, and
    // ConstantPixelSize must return it.
    canvas.scaleFactor = 2.0f;
    EXPECT_NEAR(canvas.Scale(), c.expectedScale, 1e-5f);
    // The canvas size is in layout units. At 1080 x 960 matching height, the scale is 0.5 and the
    // size 2160 x 1920, which multiplies back to the screen.
    EXPECT_NEAR(canvas.size().x * canvas.Scale(), static_cast<float>(c.screenW), 1e-3f);
    EXPECT_NEAR(canvas.size().y * canvas.Scale(), static_cast<float>(c.screenH), 1e-3f);
    const platform::Rect r = canvas.SceneObject().GetComponent<platform::RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x, 0.0f, 1e-3f);
    EXPECT_NEAR(r.y, 0.0f, 1e-3f);
    EXPECT_NEAR(r.width, static_cast<float>(c.screenW), 1e-3f);
    EXPECT_NEAR(r.height, static_cast<float>(c.screenH), 1e-3f);
}

using M = platform::CanvasScaleMode;
// The reference size is 1080 x 1920. In the blended case the ratios are 2 for width and 0.5 for
// height; their geometric mean is 1, while a plain average would give 1.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaleTest,
    ::testing::Values(ScaleCase{"ReferenceSize", 1080, 1920, M::ScaleWithScreenSize, 0.0f, 1.0f},
                      ScaleCase{"HalfSize", 540, 960, M::ScaleWithScreenSize, 0.5f, 0.5f},
                      ScaleCase{"ShorterMatchingWidth", 1080, 960, M::ScaleWithScreenSize, 0.0f, 1.0f},
                      ScaleCase{"ShorterMatchingHeight", 1080, 960, M::ScaleWithScreenSize, 1.0f, 0.5f},
                      // Twice as wide, half as tall: the blend keeps 1.
                      ScaleCase{"WiderAndShorterBlended", 2160, 960, M::ScaleWithScreenSize, 0.5f, 1.0f},
                      ScaleCase{"ConstantPixelSize", 800, 600, M::ConstantPixelSize, 0.0f, 2.0f}),
    testsupport::CaseName());

TEST_F(UiLayoutTest, AnchorsPivotPositionSizeAndScaleGiveTheScreenRect) {
    platform::Screen::SetSize(540, 960);  // canvas scale 0.5 on a 1080 x 1920 layout
    platform::Canvas& canvas = MakeCanvas();

    // A bar stretched along the top: 40 units in from each side, 100 units tall.
    platform::RectTransform& bar = MakeChild(canvas.SceneObject(), "Bar");
    bar.anchorMin = {0.0f, 1.0f};
    bar.anchorMax = {1.0f, 1.0f};
    bar.pivot = {0.5f, 1.0f};
    bar.sizeDelta = {-80.0f, 100.0f};
    bar.anchoredPosition = {0.0f, -20.0f};
    // In units the bar is 1080 - 80 = 1000 wide from x 40, and its top edge sits at 1920 - 20 =
    // 1900, so its bottom is at 1800. Halved, that is 20, 900, 500, 50.
    EXPECT_EQ(bar.ScreenRect(), (platform::Rect{20.0f, 900.0f, 500.0f, 50.0f}));

    // A 200 x 50 fill at the bar's left, scaled to half its width about its left pivot.
    platform::RectTransform& fill = MakeChild(bar.SceneObject(), "Fill");
    fill.anchorMin = fill.anchorMax = {0.0f, 0.5f};
    fill.pivot = {0.0f, 0.5f};
    fill.sizeDelta = {200.0f, 50.0f};
    fill.anchoredPosition = {10.0f, 0.0f};
    fill.Transform().SetLocalScale({0.5f, 1.0f, 1.0f});
    // The anchor is the middle of the bar's left edge, (40, 1850) in units. Adding 10 puts the
    // pivot at x 50, the scaled width is 100 and y starts at 1825; halving gives 25, 912.5, 50,
    // 25.
    EXPECT_EQ(fill.ScreenRect(), (platform::Rect{25.0f, 912.5f, 50.0f, 25.0f}));

    // Scaling the bar scales what is under it, about the bar's pivot.
    bar.Transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    // The bar's pivot is at pixel (270, 950). Doubling the width to 1000 puts the left edge at 270
    // - 500 = -230; the result is not cut off at the screen edge.
    EXPECT_EQ(bar.ScreenRect(), (platform::Rect{-230.0f, 850.0f, 1000.0f, 100.0f}));
    // The fill's corner was 245 left of that pivot and 37.5 below it. Doubled, the offsets are 490
    // and 75, giving -220 and 875.
    EXPECT_EQ(fill.ScreenRect(), (platform::Rect{-220.0f, 875.0f, 100.0f, 50.0f}));
}

struct FillCase {
    const char* name;
    // Passed to SetFillAmount as it stands, so it may be out of range or NaN.
    float stored;
    float shown;
};
class ImageFillTest : public UiLayoutTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, FillIsShownClampedToZeroOne) {
    platform::Canvas& canvas = MakeCanvas();
    platform::RectTransform& rt = MakeChild(canvas.SceneObject(), "Bar");
    rt.sizeDelta = {400.0f, 20.0f};
    auto& image = rt.SceneObject().AddComponent<platform::Image>();
    image.type = platform::ImageType::Filled;
    image.SetFillAmount(GetParam().stored);
    EXPECT_FLOAT_EQ(image.FillAmount(), GetParam().shown);
    const platform::Rect full = image.ScreenRect();
    const platform::Rect shown = image.FilledScreenRect();
    // By default the fill grows from the left, so x stays put and the width alone shrinks: 0.7 of
    // 400 is 280.
    EXPECT_FLOAT_EQ(shown.x, full.x);
    EXPECT_FLOAT_EQ(shown.width, 400.0f * GetParam().shown);
    EXPECT_FLOAT_EQ(shown.height, full.height);
}

// NaN needs a case of its own because it compares false with both limits, so a plain clamp can let
// it through.
INSTANTIATE_TEST_SUITE_P(Cases, ImageFillTest,
                         ::testing::Values(FillCase{"Negative", -0.3f, 0.0f}, FillCase{"Empty", 0.0f, 0.0f},
                                           FillCase{"Part", 0.7f, 0.7f}, FillCase{"Full", 1.0f, 1.0f},
                                           FillCase{"AboveOne", 2.5f, 1.0f},
                                           FillCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         testsupport::CaseName());

TEST_F(UiLayoutTest, FillFromTheRightOrTheTopKeepsThatEdge) {
    platform::Canvas& canvas = MakeCanvas();
    platform::RectTransform& rt = MakeChild(canvas.SceneObject(), "Bar");
    rt.sizeDelta = {400.0f, 200.0f};
    auto& image = rt.SceneObject().AddComponent<platform::Image>();
    image.type = platform::ImageType::Filled;
    image.SetFillAmount(0.25f);
    // Origin 1 is the right edge for a horizontal fill and the top for a vertical one.
    image.fillOrigin = 1;
    const platform::Rect full = image.ScreenRect();
    // A quarter of 400 is 100, so the left edge moves in by 300 and the right edge stays.
    EXPECT_EQ(image.FilledScreenRect(), (platform::Rect{full.x + 300.0f, full.y, 100.0f, 200.0f}));
    image.fillMethod = platform::FillMethod::Vertical;
    // A quarter of 200 is 50, so the bottom rises by 150 and the top stays.
    EXPECT_EQ(image.FilledScreenRect(), (platform::Rect{full.x, full.y + 150.0f, 400.0f, 50.0f}));
    // The fill amount is still 0.25, but a Simple image ignores it.
    image.type = platform::ImageType::Simple;
    EXPECT_EQ(image.FilledScreenRect(), full);
}

}  // namespace

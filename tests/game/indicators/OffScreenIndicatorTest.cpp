/*
 * Checks how points outside the screen get an indicator pinned near its border, and how an object
 * is turned to look away from the camera. Tracked objects submit themselves during a tick; the
 * first registered indicator canvas takes the submissions and hands out its prebuilt indicators in
 * order, starting again from the first one each frame. Those a frame leaves unused are hidden by
 * its end. The fixture sets up the screen size, asset path and camera before a test builds a
 * canvas, because the canvas creates its indicators as soon as it is switched on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/FaceCamera.h"
#include "game/OffScreenIndicator.h"
#include "game/ScreenIndicator.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/CaseName.h"

using platform::SceneObject;
using platform::Vector3;

namespace {

// A main camera at the origin looking along +Z, and an indicator canvas of the screen's size.
class IndicatorWorld : public ::testing::Test {
protected:
    // The engine member is constructed before this body runs, so it exists when the camera object
    // is created.
    IndicatorWorld() {
        platform::Log::SetConsoleEnabled(false);
        platform::Screen::SetSize(1080, 1920);
        platform::Application::SetAssetsPath(GROWER_FIXTURES_DIR "/game");
        // Templates cached by an earlier test must not stand in for those under the path just set.
        platform::Templates::ClearCache();
        platform::SceneObject& cameraObject = platform::SceneObject::Create("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<platform::Camera>();
    }
    // The screen size is global and outlives the fixture, so a test that changes it must not pass
    // its size on to the next one.
    ~IndicatorWorld() override { platform::Screen::SetSize(1080, 1920); }

    OffScreenIndicator& MakeIndicatorCanvas(int maxIndicators = 64) {
        platform::SceneObject& canvas = platform::SceneObject::Create("Indicators");
        canvas.SetActive(false);  // fields are authored before creation, as a scene file does
        canvas.AddComponent<platform::Canvas>();
        canvas.AddComponent<platform::RectTransform>();
        auto& indicator = canvas.AddComponent<OffScreenIndicator>();
        SetTemplate(indicator, maxIndicators);
        // Switching the canvas on builds the indicators at once, without a tick, so the template
        // and the maximum must be set by now.
        canvas.SetActive(true);
        return indicator;
    }
    static void SetTemplate(OffScreenIndicator& indicator, int maxIndicators);

    // Reads the objects' own active flags, while ActiveIndicators gives the number handed out in
    // the current frame. Comparing the two reveals an indicator that stays visible after its use
    // has ended.
    static int ShownCount(const OffScreenIndicator& indicator) {
        int shown = 0;
        for (const auto& i : indicator.Indicators()) shown += i->ActiveSelf() ? 1 : 0;
        return shown;
    }

    platform::Engine engine;
    // Not owned: the component belongs to the camera's scene object.
    platform::Camera* camera = nullptr;
};

}  // namespace

// Sets the authored fields through their reflected declarations, as a scene file would.
void IndicatorWorld::SetTemplate(OffScreenIndicator& indicator, int maxIndicators) {
    const platform::TypeInfo* info = platform::TypeRegistry::Of<OffScreenIndicator>();
    // A fatal assertion needs a function that returns void, so this lookup could not sit directly
    // in MakeIndicatorCanvas, which returns a reference.
    ASSERT_NE(info, nullptr);
    platform::ReadContext ctx("test", true);
    // Fields are matched by name, so renaming one in the component needs the same change here;
    // otherwise it silently keeps its default.
    for (const auto& field : info->fields) {
        if (field.name == "_maxIndicators") field.read(field.address(&indicator), maxIndicators, ctx);
        if (field.name == "_indicatorTemplate")
            field.read(field.address(&indicator), "indicators/Indicator.json", ctx);
    }
}

struct EdgeCase {
    const char* name;
    // x and y are pixels from the lower left corner; z is the depth, negative behind the camera.
    Vector3 screenPoint;
    bool shown;
    // The expected position in pixels, not read when shown is false.
    float x, y;
};

class IndicatorEdges : public IndicatorWorld, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(IndicatorEdges, OffScreenPointsArePinnedInsideTheBorder) {
    OffScreenIndicator& indicator = MakeIndicatorCanvas();
    engine.Tick(0.02f);
    const EdgeCase& c = GetParam();
    // The submission takes effect at once, so the checks follow without a tick; another tick would
    // start the count from 0 again.
    indicator.SubmitScreenPoint(c.screenPoint);
    ASSERT_EQ(indicator.ActiveIndicators(), c.shown ? 1 : 0);
    ASSERT_EQ(ShownCount(indicator), c.shown ? 1 : 0);
    if (!c.shown) return;
    platform::SceneObject& shown = *indicator.Indicators()[0].Get();
    EXPECT_EQ(shown.Transform().Position(), Vector3(c.x, c.y, 0.0f));
    // The UI draws it there too: its rect is centred on the pixel.
    const platform::Vector2 centre = shown.GetComponent<platform::RectTransform>()->ScreenRect().Center();
    EXPECT_NEAR(centre.x, c.x, 1e-3f);
    EXPECT_NEAR(centre.y, c.y, 1e-3f);
}

// Each axis is clamped to 10 pixels inside the 1080 x 1920 screen: x = -300 becomes 10, 1500
// becomes 1070 and y = 2500 becomes 1910. Both axes are clamped once a point is outside on either,
// so (1081, 5) also has its y raised to 10. Points exactly on the screen's edge count as inside,
// and a negative depth gives no indicator wherever the point lies.
INSTANTIATE_TEST_SUITE_P(
    Game, IndicatorEdges,
    ::testing::Values(EdgeCase{"LeftOfScreen", {-300, 500, 5}, true, 10, 500},
                      EdgeCase{"AboveAndRight", {1500, 2500, 5}, true, 1070, 1910},
                      EdgeCase{"BelowLeftCorner", {-1, -1, 5}, true, 10, 10},
                      EdgeCase{"JustRightInsideTheBorderRowKeepsY", {1081, 5, 5}, true, 1070, 10},
                      EdgeCase{"LowerLeftCornerIsOnScreen", {0, 0, 5}, false, 0, 0},
                      EdgeCase{"UpperRightCornerIsOnScreen", {1080, 1920, 5}, false, 0, 0},
                      EdgeCase{"CentreIsOnScreen", {540, 960, 5}, false, 0, 0},
                      EdgeCase{"BehindTheCameraOffScreen", {-300, 500, -0.5f}, false, 0, 0},
                      EdgeCase{"BehindTheCameraOnScreen", {540, 960, -5}, false, 0, 0}),
    testsupport::CaseName());

TEST_F(IndicatorWorld, CanvasSizeIsMeasuredInScreenPixels) {
    platform::Screen::SetSize(540, 960);  // canvas authored at 1080 x 1920: half a pixel per unit
    OffScreenIndicator& indicator = MakeIndicatorCanvas();
    // 600 lies beyond the 540 pixel width and is pinned at 540 - 10 = 530. Measured in the
    // authored 1080 units it would count as on screen.
    indicator.SubmitScreenPoint({600, 100, 1});
    // Within 10 pixels of the edge but still on screen, so it gets no indicator.
    indicator.SubmitScreenPoint({530, 950, 1});  // on a 540 x 960 screen
    ASSERT_EQ(indicator.ActiveIndicators(), 1);
    EXPECT_EQ(indicator.Indicators()[0]->Transform().Position(), Vector3(530, 100, 0));
}

TEST_F(IndicatorWorld, TrackedObjectsShareTheIndicatorsOfEachFrame) {
    OffScreenIndicator& indicator = MakeIndicatorCanvas();
    ASSERT_EQ(indicator.Indicators().size(), 64u);
    EXPECT_EQ(ShownCount(indicator), 0);
    std::vector<platform::SceneObject*> tracked;
    // One object more than the 64 indicators. The small steps in height give each object its own
    // y, which later tells whose indicator is being looked at.
    for (int i = 0; i < 65; ++i) {
        platform::SceneObject& o = platform::SceneObject::Create("Grower");
        o.Transform().SetPosition({-100.0f, static_cast<float>(i) * 0.01f, 10.0f});  // far left
        o.AddComponent<ScreenIndicator>();
        tracked.push_back(&o);
    }
    engine.Tick(0.02f);
    EXPECT_EQ(indicator.ActiveIndicators(), 64);  // the 65th gets none
    EXPECT_EQ(ShownCount(indicator), 64);
    engine.Tick(0.02f);
    EXPECT_EQ(indicator.ActiveIndicators(), 64);  // each frame starts from 0 again

    for (int i = 0; i < 10; ++i) platform::SceneObject::Destroy(tracked[i]);
    tracked[10]->Transform().SetPosition({0, 0, 10});      // now on screen
    tracked[11]->Transform().SetPosition({-100, 0, -10});  // now behind the camera
    engine.Tick(0.02f);                                    // destruction at the end of this frame
    engine.Tick(0.02f);
    // 65 objects less 10 destroyed, 1 on screen and 1 behind the camera leave 53.
    EXPECT_EQ(indicator.ActiveIndicators(), 53);
    EXPECT_EQ(ShownCount(indicator), 53);  // last frame's extra indicators are hidden
    // Objects 0 to 11 no longer submit, so object 12 comes first and takes indicator 0. Only its x
    // is clamped; y stays where the camera projects it.
    const Vector3 pinned = indicator.Indicators()[0]->Transform().Position();
    EXPECT_FLOAT_EQ(pinned.x, 10.0f);
    EXPECT_FLOAT_EQ(pinned.y, camera->WorldToScreenPoint(tracked[12]->Transform().Position()).y);
}

namespace {
// Counts how often its object is switched on.
class EnableCounter final : public platform::Component {
public:
    int enables = 0;

private:
    void OnEnable() override { ++enables; }
};
}  // namespace

TEST_F(IndicatorWorld, AnIndicatorInUseFrameAfterFrameStaysUpAndOneLeftOverGoesAtTheFrameEnd) {
    OffScreenIndicator& indicator = MakeIndicatorCanvas(4);
    // The indicators are still hidden here, so adding a counter does not itself count as an
    // enable.
    EnableCounter& first = indicator.Indicators()[0]->AddComponent<EnableCounter>();
    EnableCounter& second = indicator.Indicators()[1]->AddComponent<EnableCounter>();
    platform::SceneObject& a = platform::SceneObject::Create("Left");
    a.Transform().SetPosition({-100, 0, 10});
    a.AddComponent<ScreenIndicator>();
    platform::SceneObject& b = platform::SceneObject::Create("Right");
    b.Transform().SetPosition({100, 0, 10});
    b.AddComponent<ScreenIndicator>();
    // Hiding and showing the indicators again in each frame would raise the counters to 3.
    for (int frame = 0; frame < 3; ++frame) engine.Tick(0.02f);
    EXPECT_EQ(ShownCount(indicator), 2);
    EXPECT_EQ(first.enables, 1) << "shown once, then only moved";
    EXPECT_EQ(second.enables, 1);

    // One object comes on screen: its indicator is down by the end of the frame, and the other
    // object keeps the first indicator, moved to where it points now.
    a.Transform().SetPosition({0, 0, 10});
    engine.Tick(0.02f);
    EXPECT_EQ(indicator.ActiveIndicators(), 1);
    EXPECT_EQ(ShownCount(indicator), 1);
    EXPECT_TRUE(indicator.Indicators()[0]->ActiveSelf());
    // 1080 - 10 = 1070 is the right edge, so indicator 0 has passed from the left object to the
    // right one.
    EXPECT_FLOAT_EQ(indicator.Indicators()[0]->Transform().Position().x, 1070.0f);
    EXPECT_EQ(first.enables, 1);

    // Switched off and on again between frames, it still takes down what the next frame leaves.
    a.Transform().SetPosition({-100, 0, 10});
    engine.Tick(0.02f);
    EXPECT_EQ(ShownCount(indicator), 2);
    // Nothing is submitted in the next frame, so the clean-up must run without a submission and
    // must still work after the canvas was off.
    indicator.SceneObject().SetActive(false);
    indicator.SceneObject().SetActive(true);
    b.Transform().SetPosition({0, 0, 10});
    a.Transform().SetPosition({0, 0, 10});
    engine.Tick(0.02f);
    EXPECT_EQ(ShownCount(indicator), 0);
}

TEST_F(IndicatorWorld, OnlyTheFirstLiveInstanceTakesSubmissions) {
    OffScreenIndicator::SubmitObject({-100, 0, 10});  // nothing registered: dropped
    OffScreenIndicator& first = MakeIndicatorCanvas(2);
    OffScreenIndicator& second = MakeIndicatorCanvas(3);
    EXPECT_EQ(OffScreenIndicator::instance(), &first);
    EXPECT_EQ(second.Indicators().size(), 3u);  // still builds its own

    OffScreenIndicator::SubmitObject({-100, 0, 10});
    EXPECT_EQ(first.ActiveIndicators(), 1);
    EXPECT_EQ(second.ActiveIndicators(), 0);

    // Destroy only marks the object, which is removed at the end of the next tick; until then it
    // must already refuse submissions.
    platform::SceneObject::Destroy(&first.SceneObject());
    OffScreenIndicator::SubmitObject({-100, 0, 10});  // destroy pending: counts as gone
    engine.Tick(0.02f);
    EXPECT_EQ(OffScreenIndicator::instance(), nullptr);
    // The second canvas is still alive but does not move up into the free place, so this
    // submission is dropped as well.
    OffScreenIndicator::SubmitObject({-100, 0, 10});
    EXPECT_EQ(second.ActiveIndicators(), 0);
}

TEST_F(IndicatorWorld, FaceCameraPointsForwardAwayFromTheCamera) {
    camera->Transform().SetPosition({0, 2, -5});
    platform::SceneObject& bar = platform::SceneObject::Create("Healthbar");
    bar.AddComponent<FaceCamera>();
    // Straight ahead, level to the side, and a slanted direction: (-3, 6, 1) less the camera's (0,
    // 2, -5) gives (-3, 4, 6), which tilts the object as well as turning it.
    for (Vector3 p : {Vector3(0, 2, 5), Vector3(10, 2, -5), Vector3(-3, 6, 1)}) {
        bar.Transform().SetPosition(p);
        engine.Tick(0.02f);
        const Vector3 expected = glm::normalize(p - camera->Transform().Position());
        const Vector3 forward = bar.Transform().Forward();
        EXPECT_NEAR(forward.x, expected.x, 1e-5f);
        EXPECT_NEAR(forward.y, expected.y, 1e-5f);
        EXPECT_NEAR(forward.z, expected.z, 1e-5f);
        EXPECT_NEAR(bar.Transform().Right().y, 0.0f, 1e-5f);  // kept upright
    }
    bar.Transform().SetPosition(camera->Transform().Position());
    // Object and camera share one position, so their difference has length zero and normalising it
    // would divide by zero.
    engine.Tick(0.02f);  // no direction: left as it was, no NaN
    EXPECT_FALSE(glm::any(glm::isnan(bar.Transform().Forward())));
}

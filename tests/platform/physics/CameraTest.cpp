/*
 * Checks the camera's conversions between pixels and world space, how the main camera is chosen,
 * and how aspect follows the screen size. The parameterised cases run once per rotation: each
 * places a camera, casts rays through known pixels of a 1080 x 1920 screen and compares them with
 * the camera's transform, its inverse mapping and its matrices. The remaining cases build their
 * own engine and change tags, enabled states or the screen size between queries.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <sstream>
#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

class CameraTest : public ::testing::TestWithParam<Vector3> {
protected:
    // The pixel literals in the parameterised cases assume this portrait size, so a change here
    // means changing them too. The engine member is constructed before this body runs.
    CameraTest() {
        Log::SetConsoleEnabled(false);
        Screen::SetSize(1080, 1920);
    }
    Camera& MakeCamera(Vector3 position, Vector3 euler, const std::string& tag = "MainCamera") {
        SceneObject& o = SceneObject::Create("Camera");
        o.tag = tag;
        o.Transform().SetPosition(position);
        o.Transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
    Engine engine;
};

TEST_P(CameraTest, ScreenCentreRayRunsAlongForward) {
    Camera& cam = MakeCamera({1, 2, 3}, GetParam());
    const Ray ray = cam.ScreenPointToRay({540, 960, 0});
    const Vector3 forward = cam.Transform().Forward();
    EXPECT_NEAR(glm::length(ray.direction - forward), 0.0f, 1e-5f);
    // The ray starts on the near plane, not at the camera's position; along the central ray that
    // is exactly nearClipPlane units ahead.
    EXPECT_NEAR(glm::length(ray.origin - (Vector3(1, 2, 3) + forward * cam.nearClipPlane)), 0.0f, 1e-5f);
}

TEST_P(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
    Camera& cam = MakeCamera({-4, 1, 2}, GetParam());
    for (Vector3 px :
         {Vector3(0, 0, 0), Vector3(1080, 1920, 0), Vector3(200, 1500, 0), Vector3(900, 100, 0)}) {
        const Ray ray = cam.ScreenPointToRay(px);
        // The distance is arbitrary: every point along the ray must project back to the pixel it
        // was cast through.
        const Vector3 p = ray.GetPoint(25.0f);
        const Vector3 s = cam.WorldToScreenPoint(p);
        EXPECT_NEAR(s.x, px.x, 0.05f);
        EXPECT_NEAR(s.y, px.y, 0.05f);
        // Screen z is the depth along the forward axis, which for off-centre pixels is less than
        // the distance to the point.
        const float depth = glm::dot(p - cam.Transform().Position(), cam.Transform().Forward());
        EXPECT_NEAR(s.z, depth, 1e-3f);
        // The renderer's matrices put the point at the same pixel.
        const glm::vec4 clip = cam.ProjectionMatrix() * cam.ViewMatrix() * glm::vec4(p, 1.0f);
        // Maps clip space from -1..1 to pixels: x / w = 0 gives (0 + 1) * 0.5 * 1080 = 540, the
        // centre column.
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 1080.0f, px.x, 0.05f);
        EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * 1920.0f, px.y, 0.05f);
        EXPECT_GT(clip.w, 0.0f);
    }
    // A point behind the camera keeps its signed depth, so callers can tell it apart by a negative
    // z.
    const Vector3 behind = cam.Transform().Position() - cam.Transform().Forward() * 5.0f;
    EXPECT_NEAR(cam.WorldToScreenPoint(behind).z, -5.0f, 1e-4f);
}

std::string EulerName(const Vector3& degrees) {
    std::ostringstream s;
    s << "Euler(" << degrees.x << "," << degrees.y << "," << degrees.z << ")";
    return s.str();
}

INSTANTIATE_TEST_SUITE_P(Rotations, CameraTest,
                         ::testing::Values(Vector3(0, 0, 0), Vector3(30, 0, 0), Vector3(0, 90, 0),
                                           Vector3(15, 200, 0), Vector3(-20, 45, 10)),
                         testsupport::CaseName(&EulerName));

TEST(CameraMainTest, MainIsFirstLiveCameraTaggedMainCamera) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject& other = SceneObject::Create("Other");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject& a = SceneObject::Create("A");
    a.tag = "MainCamera";
    Camera& ca = a.AddComponent<Camera>();
    SceneObject& b = SceneObject::Create("B");
    b.tag = "MainCamera";
    Camera& cb = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &ca);
    // Disabling the component and deactivating the object each disqualify a camera, although both
    // keep their tag.
    ca.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &cb);
    b.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraAspectTest, AspectFollowsTheScreen) {
    Engine engine;
    SceneObject& o = SceneObject::Create("Camera");
    Camera& cam = o.AddComponent<Camera>();
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1920.0f / 1080.0f);
    // The right edge of a landscape screen is wider than the top edge is high.
    const Ray right = cam.ScreenPointToRay({1920, 540, 0});
    const Ray top = cam.ScreenPointToRay({960, 1080, 0});
    EXPECT_GT(right.direction.x / right.direction.z, top.direction.y / top.direction.z);
    // The camera is unrotated, so y / z is the slope of the top edge: tan(30) is about 0.577, half
    // of a 60 degree vertical field of view.
    EXPECT_NEAR(top.direction.y / top.direction.z, std::tan(glm::radians(30.0f)), 1e-5f);
    // A zero height must yield aspect 1 instead of a division by zero.
    Screen::SetSize(1080, 0);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.0f);
    Screen::SetSize(1080, 1920);
}

}  // namespace

// Euler angles, look rotations and transform hierarchies against known rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// An absolute margin for each component, used for unit vectors and for angles in degrees alike.
constexpr float tolerance = 1e-4f;

void ExpectVec(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1
    // means no difference; fabs lets the negated form pass too.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, tolerance) << "rotations differ";
}

// Two turned axes are enough to pin a rotation, as the third follows from them. The angles read
// back are listed apart because they may differ from those put in.
struct EulerCase {
    Vector3 degrees;
    Vector3 forward;
    Vector3 up;
    Vector3 readBack;
};

void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << "Euler(" << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z << ")";
}

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, TurnsAxesAndReadsBackInRange) {
    const EulerCase& c = GetParam();
    const Quaternion q = math::Euler(c.degrees);
    ExpectVec(q * math::forward, c.forward, "forward");
    ExpectVec(q * math::up, c.up, "up");
    const Vector3 angles = math::EulerAngles(q);
    ExpectVec(angles, c.readBack, "angles");
    // The range is half open: a full turn has to come back as 0, not as 360.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(angles[i], 0.0f);
        EXPECT_LT(angles[i], 360.0f);
    }
    // Holds even where the angles differ from the input, because what must survive the round trip
    // is the rotation.
    ExpectSameRotation(math::Euler(angles), q);
}

const float s45 = std::sqrt(0.5f);

// For pitch 90 and yaw 90, the pitch takes forward to straight down and up to +Z; the yaw then
// leaves forward alone and takes up to +X. With pitch 90 and roll 30, up ends at (-0.5, 0, 0.866),
// which is the same as a yaw of 330 without roll. The last row computes its axes with math::Euler,
// so its independent part is the angles read back.
INSTANTIATE_TEST_SUITE_P(
    KnownRotations, EulerTest,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
                      EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {90, 0, 0}},    // pitch down
                      EulerCase{{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}, {270, 0, 0}},  // negative angles fold
                      EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90, 0}},     // yaw right
                      EulerCase{{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {0, 180, 0}},
                      EulerCase{{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 270, 0}},
                      EulerCase{{0, 450, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
                      EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 90}},  // roll left
                      // Order: roll, then pitch, then yaw, about world axes.
                      EulerCase{{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {90, 90, 0}},
                      EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 90, 90}},
                      // Straight down, the roll folds into the yaw.
                      EulerCase{{90, 0, 30}, {0, -1, 0}, {-0.5f, 0, 0.8660254f}, {90, 330, 0}},
                      EulerCase{{45, 0, 0}, {0, -s45, s45}, {0, s45, s45}, {45, 0, 0}},
                      EulerCase{{30, 45, 0},
                                {0.6123724f, -0.5f, 0.6123724f},
                                {0.3535534f, 0.8660254f, 0.3535534f},
                                {30, 45, 0}},
                      EulerCase{{10, 20, 30},
                                math::Euler(10, 20, 30) * math::forward,
                                math::Euler(10, 20, 30) * math::up,
                                {10, 20, 30}}),
    testsupport::CaseName(testsupport::Printed()));

// The up vector is only a hint for the roll, and neither vector has to have unit length.
struct LookCase {
    Vector3 forward;
    Vector3 up;
    Vector3 expectedEuler;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << "Look(" << c.forward.x << "," << c.forward.y << "," << c.forward.z << " up " << c.up.x << ","
        << c.up.y << "," << c.up.z << ")";
}

class LookRotationTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotationTest, MatchesKnownRotation) {
    const LookCase& c = GetParam();
    const Quaternion q = math::LookRotation(c.forward, c.up);
    ExpectSameRotation(q, math::Euler(c.expectedEuler));
    // Rotated axes have length 1, so the input is normalized first: (3, 0, 3) is compared as about
    // (0.707, 0, 0.707).
    ExpectVec(q * math::forward, glm::normalize(c.forward), "forward axis");
}

// With up along +X the roll is 270, since a roll of 90 would take up to -X. In the last row the
// part of up that lies along forward is dropped, which leaves plain +Y and no roll.
INSTANTIATE_TEST_SUITE_P(KnownRotations, LookRotationTest,
                         ::testing::Values(LookCase{{0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
                                           LookCase{{0, 0, -1}, {0, 1, 0}, {0, 180, 0}},  // half turn about Y
                                           LookCase{{1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
                                           LookCase{{-1, 0, 0}, {0, 1, 0}, {0, 270, 0}},
                                           LookCase{{3, 0, 3}, {0, 1, 0}, {0, 45, 0}},  // length ignored
                                           LookCase{{0, -1, 0}, {0, 0, 1}, {90, 0, 0}},
                                           LookCase{{0, 0, 1}, {1, 0, 0}, {0, 0, 270}},  // up tilts roll
                                           LookCase{{0, 0, 1}, {0, 5, 1}, {0, 0, 0}}),
                         testsupport::CaseName(testsupport::Printed()));  // up need not be square

TEST(LookRotationEdgeTest, DegenerateInputsGiveUsableRotations) {
    // A zero vector has no direction to look in, and the answer is the identity, written with w
    // first.
    ExpectSameRotation(math::LookRotation({0, 0, 0}), Quaternion(1, 0, 0, 0));
    // Forward parallel to up: some rotation that still looks along forward.
    const Quaternion q = math::LookRotation({0, 2, 0}, {0, 1, 0});
    // The roll is left open in this case, so only the direction and the unit length are checked.
    ExpectVec(q * math::forward, {0, 1, 0}, "forward axis");
    EXPECT_NEAR(glm::length(q), 1.0f, tolerance);
}

TEST(TransformTest, WorldPoseComposesThroughParentsAndSurvivesReparenting) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SceneObject& parent = SceneObject::Create("Parent");
    SceneObject& child = SceneObject::Create("Child");
    parent.Transform().SetPosition({1, 0, 0});
    parent.Transform().SetEulerAngles({0, 90, 0});
    parent.Transform().SetLocalScale({2, 2, 2});
    // Passing false keeps the child's local values, so it takes on the parent's scale, as the
    // scale check below shows.
    child.Transform().SetParent(&parent.Transform(), false);
    child.Transform().SetLocalPosition({0, 0, 1});

    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0) and
    // moved by the parent's position to (3, 0, 0).
    ExpectVec(child.Transform().Position(), {3, 0, 0}, "world position");
    ExpectVec(child.Transform().Forward(), {1, 0, 0}, "forward");
    ExpectVec(child.Transform().Right(), {0, 0, -1}, "right");
    ExpectVec(child.Transform().LossyScale(), {2, 2, 2}, "scale");
    // Undoes the same steps in reverse: subtract the position, turn back, then halve.
    ExpectVec(parent.Transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1}, "inverse");

    // Only a difference is checked, so the numbers themselves may advance in any way.
    const auto before = child.Transform().Version();
    // The yaw leaves the Y axis where it is, and the parent's own scale does not stretch the move:
    // the child rises by 1, not by 2.
    parent.Transform().Translate({0, 1, 0});
    EXPECT_NE(child.Transform().Version(), before) << "a moved parent moves the child";
    ExpectVec(child.Transform().Position(), {3, 1, 0}, "after parent moved");

    // Passing true keeps the world pose instead, so the local values have to change: the local
    // scale goes from 1 to 2.
    child.Transform().SetParent(nullptr, true);
    ExpectVec(child.Transform().Position(), {3, 1, 0}, "world position kept");
    ExpectVec(child.Transform().EulerAngles(), {0, 90, 0}, "world rotation kept");
    ExpectVec(child.Transform().LocalScale(), {2, 2, 2}, "world scale kept");

    child.Transform().SetParent(&parent.Transform());
    parent.Transform().SetParent(&child.Transform());  // would make a cycle: ignored
    EXPECT_EQ(parent.Transform().Parent(), nullptr);

    // Detached again, so that the position and angles below are not affected by the parent.
    child.Transform().SetParent(nullptr);
    child.Transform().SetPosition({0, 0, 0});
    // From the origin the target lies along -Z, which is a half turn about Y.
    child.Transform().LookAt({0, 0, -5});
    ExpectVec(child.Transform().EulerAngles(), {0, 180, 0}, "look at");
}

TEST(MathTest, Repeat360FoldsIntoRange) {
    EXPECT_FLOAT_EQ(math::Repeat360(-90.0f), 270.0f);
    EXPECT_FLOAT_EQ(math::Repeat360(720.0f), 0.0f);
    EXPECT_FLOAT_EQ(math::Repeat360(359.5f), 359.5f);
    // In float, -1e-7 plus 360 rounds to exactly 360, which is outside the range, so it has to
    // fold once more to 0.
    EXPECT_FLOAT_EQ(math::Repeat360(-1e-7f), 0.0f);
}

}  // namespace

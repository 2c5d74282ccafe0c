#pragma once
// The engine's math conventions: left-handed, Y up, +Z forward, +X right. Euler angles in
// degrees are applied roll (Z), then pitch (X), then yaw (Y) about world axes, and angles
// read back lie in [0, 360).
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <numbers>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

// The one home of pi for the whole tree, in single precision like the rest of the engine's
// arithmetic, and the factor that turns degrees into radians.
constexpr float pi = std::numbers::pi_v<float>;
constexpr float degToRad = pi / 180.0f;

constexpr Vector3 forward{0, 0, 1};
constexpr Vector3 up{0, 1, 0};
constexpr Vector3 right{1, 0, 0};

// Rotation from Euler angles in degrees (Z, then X, then Y about world axes).
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// The rotation whose forward axis is `forward` and whose up axis lies in the plane of
// `forward` and `up`. A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = math::up);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// An angle in degrees folded into [0, 360).
float Repeat360(float degrees);

}  // namespace math
}  // namespace platform

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace platform::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward);
}

Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Values a rounding step below 360 read as 0, and tiny negatives as 0.
    if (r > 359.9999f || r < 1e-5f) r = 0.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; m[col][row].
    const float sx = -m[2][1];  // row 1, column 2
    float x, y, z;
    if (sx > 0.99999f || sx < -0.99999f) {
        // Gimbal lock: pitch is +-90; fold roll into yaw.
        x = sx > 0 ? 90.0f : -90.0f;
        y = glm::degrees(std::atan2(-m[0][2], m[0][0]));
        z = 0.0f;
    } else {
        x = glm::degrees(std::asin(std::clamp(sx, -1.0f, 1.0f)));
        y = glm::degrees(std::atan2(m[2][0], m[2][2]));
        z = glm::degrees(std::atan2(m[0][1], m[1][1]));
    }
    return {Repeat360(x), Repeat360(y), Repeat360(z)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up is parallel to forward: pick any perpendicular right axis.
        r = glm::cross(std::fabs(f.y) < 0.99f ? up : right, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace platform::math

/*
 * Maps between screen pixels and world space for a perspective camera and builds its view and
 * projection matrices. ScreenPointToRay and WorldToScreenPoint undo each other through the same
 * half-angle tangent and aspect, so a change to one must be mirrored in the other. Enabled cameras
 * sit in one shared list, which Main searches in order.
 */
#include "platform/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"

namespace platform {

namespace {
float TanHalfFov(float fieldOfView) {
    // Keeps the tangent positive and finite: at 0 degrees WorldToScreenPoint would divide by zero.
    // ProjectionMatrix repeats these limits so that picking matches drawing.
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.9f);
    return std::tan(glm::radians(fov) * 0.5f);
}
}  // namespace

std::vector<Camera*>& Camera::Live() {
    static std::vector<Camera*> live;
    return live;
}

void Camera::OnEnable() { Live().push_back(this); }

void Camera::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Camera* Camera::Main() {
    for (Camera* c : Live())
        if (c->SceneObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

float Camera::Aspect() const {
    return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height())
                                : 1.0f;
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    const float w = static_cast<float>(std::max(Screen::Width(), 1));
    const float h = static_cast<float>(std::max(Screen::Height(), 1));
    const float tanHalf = TanHalfFov(fieldOfView);
    const float nx = 2.0f * screenPoint.x / w - 1.0f;
    const float ny = 2.0f * screenPoint.y / h - 1.0f;
    // On a 1920 x 1080 screen at 60 degrees, x = 1920 gives nx = 1 and local.x = 0.577 * 1.778,
    // about 1.03.
    const Vector3 local{nx * tanHalf * Aspect(), ny * tanHalf, 1.0f};  // on the plane z = 1
    const platform::Transform& t = Transform();
    const Quaternion rot = t.Rotation();
    Ray ray;
    // local still has z = 1 here, so scaling it by nearClipPlane lands exactly on the near plane;
    // normalise only afterwards.
    ray.origin = t.Position() + rot * (local * nearClipPlane);
    ray.direction = glm::normalize(rot * local);
    return ray;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const platform::Transform& t = Transform();
    // The conjugate is the inverse only for a unit-length rotation.
    const Vector3 local = glm::conjugate(t.Rotation()) * (worldPoint - t.Position());
    const float tanHalf = TanHalfFov(fieldOfView);
    // A point in the camera's plane has no projection; keep the result finite.
    const float z = std::fabs(local.z) < 1e-7f ? std::copysign(1e-7f, local.z) : local.z;
    const float nx = local.x / (z * tanHalf * Aspect());
    const float ny = local.y / (z * tanHalf);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(Screen::Width()),
            (ny + 1.0f) * 0.5f * static_cast<float>(Screen::Height()), local.z};
}

glm::mat4 Camera::ViewMatrix() const {
    const platform::Transform& t = Transform();
    // Scale is left out, so a scaled object does not distort the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.9f);
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), nearClipPlane, farClipPlane);
}

}  // namespace platform

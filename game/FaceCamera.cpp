/*
 * Turns its object in the late frame so that its forward axis points directly away from the main
 * camera.
 */
#include "game/FaceCamera.h"

#include <glm/geometric.hpp>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"

GROWER_REGISTER_TYPE(FaceCamera)

void FaceCamera::Reflect(platform::Fields<FaceCamera>&) {}

void FaceCamera::OnLateFrame() {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return;
    const platform::Vector3 offset = Transform().Position() - camera->Transform().Position();
    const float length = glm::length(offset);
    // The negated test also returns on a NaN length; the division below needs a positive one.
    if (!(length > 0.0f)) return;  // on the camera: no direction to face
    Transform().SetRotation(platform::math::LookRotation(offset / length, platform::math::up));
}

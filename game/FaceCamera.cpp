#include "game/FaceCamera.h"

#include <glm/geometric.hpp>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"

GROWER_REGISTER_TYPE(FaceCamera)

void FaceCamera::Reflect(platform::Fields<FaceCamera>&) {}

void FaceCamera::OnLateFrame() {
    const platform::Camera* camera = platform::Camera::main();
    if (camera == nullptr) return;
    const platform::Vector3 offset = transform().position() - camera->transform().position();
    const float length = glm::length(offset);
    if (!(length > 0.0f)) return;  // on the camera: no direction to face
    transform().SetRotation(platform::math::LookRotation(offset / length, platform::math::Up));
}

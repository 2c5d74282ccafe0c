// Reflection and registration of Light, which has no .cpp of its own, and of Camera, whose
// module (core) knows nothing of reflection. The other render components declare and
// register theirs in their own .cpp.
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/render/Light.h"

namespace platform {

void Light::Reflect(Fields<Light>& f) {
    f.Field("color", &Light::color);
    f.Field("intensity", &Light::intensity);
    f.Field("ambient", &Light::ambient);
    f.Field("background", &Light::background);
    f.Field("fogDensity", &Light::fogDensity);
    f.Field("priority", &Light::priority);
}

void Camera::Reflect(Fields<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView);
    f.Field("nearClipPlane", &Camera::nearClipPlane);
    f.Field("farClipPlane", &Camera::farClipPlane);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Light, "Light")
GROWER_REGISTER_TYPE_AS(platform::Camera, "Camera")

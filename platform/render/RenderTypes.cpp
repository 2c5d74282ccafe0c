// Reflection and registration of the render components (and the camera), so that scenes and
// templates can author them.
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/render/Animator.h"
#include "platform/render/Crosshair.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/ViewEffects.h"
#include "platform/render/WorldCanvas.h"

namespace platform {

void Animator::Reflect(Fields<Animator>& f) {
    f.Field("animation", &Animator::animation);
    f.Field("speed", &Animator::speed);
    f.Field("amplitude", &Animator::amplitude);
    f.Field("period", &Animator::period);
}

void Light::Reflect(Fields<Light>& f) {
    f.Field("color", &Light::color);
    f.Field("intensity", &Light::intensity);
    f.Field("ambient", &Light::ambient);
    f.Field("background", &Light::background);
    f.Field("fogDensity", &Light::fogDensity);
    f.Field("priority", &Light::priority);
}

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) {
    f.Field("mesh", &MeshRenderer::mesh);
    f.Field("color", &MeshRenderer::color);
    f.Field("emission", &MeshRenderer::emission);
    f.Field("offset", &MeshRenderer::offset);
    f.Field("size", &MeshRenderer::size);
}

void SkinnedMeshRenderer::Reflect(Fields<SkinnedMeshRenderer>& f) { f.Inherit<MeshRenderer>(); }

void ParticleBurst::Reflect(Fields<ParticleBurst>& f) {
    f.Field("color", &ParticleBurst::color);
    f.Field("count", &ParticleBurst::count);
    f.Field("duration", &ParticleBurst::duration);
    f.Field("speed", &ParticleBurst::speed);
    f.Field("particleSize", &ParticleBurst::particleSize);
    f.Field("gravity", &ParticleBurst::gravity);
    f.Field("scale", &ParticleBurst::scale);
}

void WorldCanvas::Reflect(Fields<WorldCanvas>& f) {
    f.Field("pixelsPerUnit", &WorldCanvas::pixelsPerUnit);
    f.Field("referenceDistance", &WorldCanvas::referenceDistance);
    f.Field("maxPixelsPerUnit", &WorldCanvas::maxPixelsPerUnit);
    f.Field("topMargin", &WorldCanvas::topMargin);
    f.Field("alpha", &WorldCanvas::alpha);
}

void Camera::Reflect(Fields<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView);
    f.Field("nearClipPlane", &Camera::nearClipPlane);
    f.Field("farClipPlane", &Camera::farClipPlane);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Animator, "Animator")
GROWER_REGISTER_TYPE_AS(platform::Light, "Light")
GROWER_REGISTER_TYPE_AS(platform::MeshRenderer, "MeshRenderer")
GROWER_REGISTER_TYPE_AS(platform::SkinnedMeshRenderer, "SkinnedMeshRenderer")
GROWER_REGISTER_TYPE_AS(platform::ParticleBurst, "ParticleBurst")
GROWER_REGISTER_TYPE_AS(platform::WorldCanvas, "WorldCanvas")
GROWER_REGISTER_TYPE_AS(platform::Camera, "Camera")
GROWER_REGISTER_TYPE_AS(platform::Crosshair, "Crosshair")
GROWER_REGISTER_TYPE_AS(platform::ViewEffects, "ViewEffects")

#pragma once
// The directional light's shadow map: a depth picture of the opaque meshes seen from the
// light, over a square of the ground in front of the camera, which the mesh shader compares
// against to darken what the light cannot reach.
//
//   shadow.Begin(lightDirection, camera);     // binds its frame and depth program
//   shadow.DrawCaster(model, blend, mesh);    // every opaque mesh
//   shadow.End(width, height);                // back to the main frame
//   ... mesh shader: shadow.matrix(), texture unit ShadowMap::TextureUnit
//
// Needs a current GL context for its whole life. Ready() is false (after a logged message)
// when its program or frame cannot be made; the renderer then draws without it.
#include <memory>

#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

class Camera;
class PrimitiveMeshes;

class ShadowMap {
public:
    static constexpr int size = 1024;
    static constexpr int textureUnit = 1;
    // Half the side of the shadowed square, and how far ahead of the camera its centre lies.
    static constexpr float halfExtent = 22.0f;
    static constexpr float ahead = 16.0f;

    explicit ShadowMap(const PrimitiveMeshes& meshes);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool Ready() const { return _program != 0 && _fbo != 0; }

    void Begin(const Vector3& lightDirection, const Camera& camera);
    void DrawCaster(const glm::mat4& model, Vector2 blend, PrimitiveMesh mesh);
    // Leaves the depth picture bound to TextureUnit for the mesh shader.
    void End();

    // World position -> shadow-map texture coordinates and depth (0..1).
    const glm::mat4& Matrix() const { return _matrix; }

private:
    const PrimitiveMeshes& _meshes;
    unsigned _program = 0, _fbo = 0, _depth = 0;
    int _uModel = -1, _uLightViewProjection = -1, _uBlend = -1;
    glm::mat4 _lightViewProjection{1.0f};
    glm::mat4 _matrix{1.0f};
    int _previousViewport[4] = {0, 0, 0, 0};
    int _previousFbo = 0;
};

}  // namespace platform

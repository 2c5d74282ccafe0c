#pragma once
// The directional light's shadow map: a depth picture of the opaque meshes seen from the
// light, over a square of the ground in front of the camera, which the mesh shader compares
// against to darken what the light cannot reach.
//
//   shadow.Begin(lightDirection, camera);     // binds its frame and depth program
//   instances.Draw(batch);                    // every opaque batch (see MeshInstances)
//   shadow.End();                             // back to the main frame
//   ... mesh shader: shadow.Matrix(), texture unit ShadowMap::textureUnit
//
// Its program reads the casters' model matrices and blend-shape pushes from the instance
// attributes of MeshInstances.
//
// Needs a current GL context for its whole life. Ready() is false (after a logged message)
// when its program or frame cannot be made; the renderer then draws without it.
#include <memory>

#include "platform/core/MathUtil.h"

namespace platform {

class Camera;

class ShadowMap {
public:
    static constexpr int size = 1024;
    static constexpr int textureUnit = 1;
    // Half the side of the shadowed square, and how far ahead of the camera its centre lies.
    static constexpr float halfExtent = 22.0f;
    static constexpr float ahead = 16.0f;

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool Ready() const { return _program != 0 && _fbo != 0; }

    void Begin(const Vector3& lightDirection, const Camera& camera);
    // Leaves the depth picture bound to TextureUnit for the mesh shader.
    void End();

    // World position -> shadow-map texture coordinates and depth (0..1).
    const glm::mat4& Matrix() const { return _matrix; }

private:
    unsigned _program = 0, _fbo = 0, _depth = 0;
    int _uLightViewProjection = -1;
    glm::mat4 _lightViewProjection{1.0f};
    glm::mat4 _matrix{1.0f};
    int _previousViewport[4] = {0, 0, 0, 0};
    int _previousFbo = 0;
};

}  // namespace platform

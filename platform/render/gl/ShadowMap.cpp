/*
 * Draws the scene's depth as seen from the light into a square texture that the lit pass can
 * compare against. The constructor makes the program, texture and framebuffer; each frame then
 * calls Begin, draws the casters and calls End. Begin saves the caller's framebuffer and viewport
 * for End to restore, so the two must be paired and not nested.
 */
#include "platform/render/gl/ShadowMap.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/MeshInstances.h"

namespace platform {
namespace {

// The same surface as the mesh shader's (blend shapes included), so shadows swell too.
const std::string DepthVertex = std::string(R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aSwell;
)") + MeshInstances::instanceAttributes +
                                R"(
uniform mat4 uLightViewProjection;
void main() {
    vec3 p = aPos + aSwell.xyz * (iExtra.y + iExtra.z * aSwell.w);
    gl_Position = uLightViewProjection * iModel * vec4(p, 1.0);
}
)";

// Depth is written without any fragment output, and the framebuffer has no colour attachment to
// receive one.
const char* DepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

ShadowMap::ShadowMap() {
    _program = GlShader::Build("shadow", DepthVertex.c_str(), DepthFragment);
    if (_program == 0) return;
    _uLightViewProjection = glGetUniformLocation(_program, "uLightViewProjection");

    glGenTextures(1, &_depth);
    glBindTexture(GL_TEXTURE_2D, _depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the square everything counts as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // A lookup now compares instead of returning a depth: a reference at or below the stored depth
    // counts as lit. Linear filtering therefore blends comparison results and softens the edge,
    // and the border depth of 1 passes for any reference up to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _depth, 0);
    // With no colour attachment, the draw and read buffers must be off for the framebuffer to
    // count as complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        Log::Error("The shadow map's frame is not usable: drawing without cast shadows");
        // A zero framebuffer marks the map as unusable; the texture and program remain until the
        // destructor.
        glDeleteFramebuffers(1, &_fbo);
        _fbo = 0;
    }
}

ShadowMap::~ShadowMap() {
    if (_fbo != 0) glDeleteFramebuffers(1, &_fbo);
    if (_depth != 0) glDeleteTextures(1, &_depth);
    if (_program != 0) glDeleteProgram(_program);
}

void ShadowMap::Begin(const Vector3& lightDirection, const Camera& camera) {
    // A square of ground ahead of the camera, snapped to whole texels so that it does not
    // shimmer as the gun turns.
    Vector3 forward = camera.Transform().Forward();
    forward.y = 0.0f;
    // A camera looking straight up or down has no horizontal direction left, and normalising that
    // would give NaN, so +z stands in.
    forward = glm::dot(forward, forward) > 1e-6f ? glm::normalize(forward) : Vector3(0.0f, 0.0f, 1.0f);
    Vector3 centre = camera.Transform().Position() + forward * ahead;
    centre.y = 0.0f;
    const float texel = 2.0f * halfExtent / static_cast<float>(size);
    // Floor moves to the lower multiple on both sides of zero: with a texel of 0.05, 1.23 becomes
    // 1.20 and -1.23 becomes -1.25.
    centre.x = std::floor(centre.x / texel) * texel;
    centre.z = std::floor(centre.z / texel) * texel;
    // The direction runs from the light towards the scene and must not be zero, as it is
    // normalised.
    const Vector3 dir = glm::normalize(lightDirection);
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // uses z as up.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    constexpr float back = 60.0f;
    // The eye sits 60 units towards the light with the far plane at 120, so the centre falls near
    // the middle of the depth range, (60 - 0.5) / 119.5, or about 0.498. Casters more than 59.5
    // units nearer the light than the centre are clipped.
    const glm::mat4 view = glm::lookAt(centre - dir * back, centre, up);
    const glm::mat4 projection =
        glm::ortho(-halfExtent, halfExtent, -halfExtent, halfExtent, 0.5f, back * 2.0f);
    _lightViewProjection = projection * view;
    // Clip space to texture space.
    const glm::mat4 bias =
        glm::translate(glm::mat4(1.0f), Vector3(0.5f)) * glm::scale(glm::mat4(1.0f), Vector3(0.5f));
    // Scaling applies first, then the shift, taking -1..1 to 0..1 on all three axes. The
    // projection is orthographic, so w stays 1 and no divide is needed.
    _matrix = bias * _lightViewProjection;

    glGetIntegerv(GL_VIEWPORT, _previousViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, size, size);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Pushes the stored depths back a little, so lit surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    // The light's transform may wind triangles differently from the camera's. End does not put
    // this back, so the camera's pass has to set its own front face.
    MeshInstances::SetFrontFace(_lightViewProjection);
    glUseProgram(_program);
    // The uniform goes to the program in use, so glUseProgram has to come first.
    glUniformMatrix4fv(_uLightViewProjection, 1, GL_FALSE, glm::value_ptr(_lightViewProjection));
}

void ShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFbo));
    glViewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
    // The map stays bound on its own unit for the lit pass. Unit 0 is made active again so that
    // later texture binds do not replace it.
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D, _depth);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace platform

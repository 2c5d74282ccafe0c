/*
 * Draws a whole frame into an offscreen framebuffer, which Present then copies to the window and
 * ReadFrame to memory. Render takes the scene from the static lists and the main camera and light:
 * meshes with their shadows come first, then debug lines, then the UI layers on top. The view
 * shake is worked out once per frame and shared by the mesh, line and world-UI passes. Create must
 * succeed before anything else is called, and the GL context must be current from then until the
 * destructor has run.
 */
#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Crosshair.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ViewEffects.h"
#include "platform/render/WorldCanvas.h"
#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/MeshInstances.h"
#include "platform/render/gl/PrimitiveMeshes.h"
#include "platform/render/gl/ShadowMap.h"
#include "platform/render/gl/UiPainter.h"
#include "platform/render/gl/VideoOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

// Each object's matrices, colour, emission and blend-shape push are instance attributes (see
// MeshInstances), so one draw call covers every object on a mesh.
const std::string MeshVertexSource = std::string(R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aSwell;  // direction, then the lump there (see PrimitiveMeshes)
)") + MeshInstances::instanceAttributes +
                                     R"(
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vEmission;
void main() {
    vec3 p = aPos + aSwell.xyz * (iExtra.y + iExtra.z * aSwell.w);
    vec3 n = normalize(aNormal + aSwell.xyz * iExtra.z * (aSwell.w - 0.5));
    vec4 world = iModel * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * n;
    vColor = iColor;
    vEmission = iExtra.x;
    gl_Position = uViewProjection * world;
}
)";

// Lights a surface with ambient, shadowed sunlight and emission, each multiplied by its own
// colour, then fades it into the fog. Lit does not divide by w, so uShadowMatrix must be affine
// and end in the 0..1 range; points beyond the map's depth count as lit. The sky factor runs from
// 1.0 facing up to 0.4 facing down. Fog grows with the square of distance: at density 0.02 and 50
// units d is 1, so about 37% of the surface colour remains.
const char* MeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vEmission;
uniform vec3 uLightDir;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPos;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowOn;
out vec4 outColor;
// 1 where the light reaches this point, 0 in full shadow; four taps soften the edge.
float Lit() {
    if (uShadowOn < 0.5) return 1.0;
    vec4 s = uShadowMatrix * vec4(vWorld, 1.0);
    if (s.z > 1.0) return 1.0;
    float texel = 1.0 / float(textureSize(uShadowMap, 0).x);
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(s.xy + vec2(-0.5, -0.5) * texel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(0.5, -0.5) * texel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(-0.5, 0.5) * texel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(0.5, 0.5) * texel, s.z));
    return sum * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0) * Lit();
    float sky = 0.7 + 0.3 * n.y;  // surfaces facing up get more of the sky
    vec3 c = vColor.rgb * (uAmbient * sky + uLightColor * diffuse + vec3(vEmission));
    if (uFogDensity > 0.0) {
        float d = length(vWorld - uCameraPos) * uFogDensity;
        c = mix(uFogColor, c, exp(-d * d));
    }
    outColor = vec4(c, vColor.a);
}
)";

// Line ends are already in world space, so there is no model matrix.
const char* LineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPos, 1.0);
}
)";

const char* LineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    // When Init fails, the unique_ptr destroys the half-built renderer; the destructor skips ids
    // that are still 0.
    if (!r->Init()) return nullptr;
    return r;
}

bool GlRenderer::Init() {
    _meshProgram = GlShader::Build("mesh", MeshVertexSource.c_str(), MeshFragment);
    _lineProgram = GlShader::Build("line", LineVertex, LineFragment);
    _ui = std::make_unique<UiPainter>();
    _video = std::make_unique<VideoOverlay>();
    if (_meshProgram == 0 || _lineProgram == 0 || !_ui->Ready()) return false;
    auto u = [this](const char* name) { return glGetUniformLocation(_meshProgram, name); };
    // Filled by position, so this order must match the order of the fields in _u.
    _u = {u("uViewProjection"), u("uLightDir"),  u("uLightColor"),   u("uAmbient"),   u("uFogColor"),
          u("uFogDensity"),     u("uCameraPos"), u("uShadowMatrix"), u("uShadowMap"), u("uShadowOn")};
    _lineViewProjection = glGetUniformLocation(_lineProgram, "uViewProjection");
    _meshes = std::make_unique<PrimitiveMeshes>();
    _meshes->Upload();
    // Built on *_meshes, so the meshes must exist first and, in the destructor, go last.
    _instances = std::make_unique<MeshInstances>(*_meshes);
    _shadow = std::make_unique<ShadowMap>();
    // Shadows are optional: without a usable map DrawMeshes draws everything fully lit, and Init
    // still succeeds.
    if (!_shadow->Ready()) _shadow.reset();

    glGenVertexArrays(1, &_lineVao);
    glBindVertexArray(_lineVao);
    glGenBuffers(1, &_lineVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    glEnableVertexAttribArray(0);
    // Seven floats per vertex, a 28-byte stride: x, y, z, then r, g, b, a from byte 12.
    // DrawDebugLines fills _lineData in the same layout.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

GlRenderer::~GlRenderer() {
    _shadow.reset();
    _instances.reset();
    _meshes.reset();
    _ui.reset();
    _video.reset();
    if (_lineVbo != 0) glDeleteBuffers(1, &_lineVbo);
    if (_lineVao != 0) glDeleteVertexArrays(1, &_lineVao);
    if (_meshProgram != 0) glDeleteProgram(_meshProgram);
    if (_lineProgram != 0) glDeleteProgram(_lineProgram);
    if (_fbo != 0) glDeleteFramebuffers(1, &_fbo);
    if (_colorRb != 0) glDeleteRenderbuffers(1, &_colorRb);
    if (_depthRb != 0) glDeleteRenderbuffers(1, &_depthRb);
}

std::int64_t GlRenderer::VideoUploads() const { return _video->Uploads(); }

// Makes the offscreen target fit the frame size. The GL names are created once; a new size only
// gives the two renderbuffers new storage, so an unchanged size costs nothing. An incomplete
// framebuffer is logged, not reported to the caller.
void GlRenderer::EnsureTarget(int width, int height) {
    if (_fbo != 0 && width == _width && height == _height) return;
    if (_fbo == 0) {
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_colorRb);
        glGenRenderbuffers(1, &_depthRb);
    }
    _width = width;
    _height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The offscreen frame of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is not usable");
}

void GlRenderer::Render(int width, int height) {
    _stats = {};
    // At least one pixel each way, as the shake below divides by both sizes.
    width = std::max(width, 1);
    height = std::max(height, 1);
    EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, width, height);

    const Light* light = Light::Main();
    // With no light in the scene, the background of a default Light is used.
    const Color bg = light != nullptr ? light->background : Light().background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Camera* camera = Camera::Main();
    const ViewEffects* effects =
        camera != nullptr ? camera->SceneObject().GetComponent<ViewEffects>() : nullptr;
    // The shake moves the picture only: a shift after projection leaves the camera's rays alone.
    _shakePixels =
        effects != nullptr ? effects->shake * (static_cast<float>(height) / 960.0f) : Vector2(0.0f);
    // Clip space is 2 units wide after the divide, hence the factor 2. A shake of 16 in a 1920 x
    // 1080 frame is 16 * 1080 / 960 = 18 pixels, or 2 * 18 / 1920 = 0.01875. Standing left of the
    // projection, the shift is multiplied by w and divided by it again, so near and far points
    // move equally.
    _shake =
        glm::translate(glm::mat4(1.0f), Vector3(2.0f * _shakePixels.x / static_cast<float>(width),
                                                2.0f * _shakePixels.y / static_cast<float>(height), 0.0f));
    if (camera != nullptr) {
        const glm::mat4 viewProjection = _shake * camera->ProjectionMatrix() * camera->ViewMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        DrawMeshes(*camera);
        DrawDebugLines(viewProjection);
    }
    // Done without a camera too, or undrawn lines would pile up from frame to frame.
    DebugDraw::Clear();

    // The order of the calls up to End is the stacking order: world canvases, screen UI, vignette,
    // video, crosshair.
    _ui->Begin(width, height);
    DrawWorldUi(camera);
    DrawScreenUi();
    if (effects != nullptr && effects->vignette.a > 0.0f)
        _ui->Vignette(effects->vignette, static_cast<float>(std::min(width, height)) * 0.28f);
    const bool splash = _video->Draw(*_ui, width, height);
    if (showCrosshair && Crosshair::Shown() && !splash) {
        // Sized by the shorter side: at 1080 the two sizes are about 23.8 and 6.5 pixels. The
        // lower limits of 4 and 2 keep the crosshair visible in tiny frames.
        const float unit = static_cast<float>(std::min(width, height));
        _ui->Crosshair({width * 0.5f, height * 0.5f}, std::max(4.0f, unit * 0.022f),
                       std::max(2.0f, unit * 0.006f));
    }
    _ui->End();
    _stats.drawCalls += _ui->DrawCalls();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the meshes in two passes over the same batches: depth from the light into the shadow map,
// then colour from the camera. Gather must come first, since it collects the batches for both, and
// the shadow pass must be finished before the fragment shader samples its map.
void GlRenderer::DrawMeshes(const Camera& camera) {
    const Light* light = Light::Main();
    const Light fallback;
    const Light& l = light != nullptr ? *light : fallback;
    // The direction in which the light travels. Without a light, a fixed slanting one is used so
    // that shapes still show.
    const Vector3 lightDir = light != nullptr ? glm::normalize(light->Transform().Forward())
                                              : glm::normalize(Vector3{-0.35f, -0.8f, 0.45f});
    _instances->instanced = instancing;
    _instances->reduceGeometry = reduceGeometry;
    _instances->Gather(camera, _height);
    _stats.instances = _instances->InstanceCount();
    const bool castShadows = shadows && _shadow != nullptr;
    if (castShadows) {
        // Only opaque meshes cast: blob shadows, glass and particles do not.
        _shadow->Begin(lightDir, camera);
        // With shadows on, the opaque batches are drawn here and again below, so their draw calls
        // count twice.
        for (const MeshInstances::Batch& b : _instances->Opaque()) _stats.drawCalls += _instances->Draw(b);
        _shadow->End();
    }

    glUseProgram(_meshProgram);
    const glm::mat4 viewProjection = _shake * camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(_u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    MeshInstances::SetFrontFace(viewProjection);
    glUniform3f(_u.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(_u.lightColor, l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity);
    glUniform3f(_u.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    // The fog takes the background colour, so distant objects melt into the cleared screen.
    glUniform3f(_u.fogColor, l.background.r, l.background.g, l.background.b);
    glUniform1f(_u.fogDensity, std::max(0.0f, l.fogDensity));
    const Vector3 eye = camera.Transform().Position();
    glUniform3f(_u.cameraPos, eye.x, eye.y, eye.z);
    glUniform1i(_u.shadowMap, ShadowMap::textureUnit);
    // At 0 the shader returns from Lit before it uses the matrix, which is why the matrix may be
    // left unset.
    glUniform1f(_u.shadowOn, castShadows ? 1.0f : 0.0f);
    if (castShadows) glUniformMatrix4fv(_u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(_shadow->Matrix()));

    // Opaque meshes first, then the translucent ones (blob shadows, glass) over them, back to
    // front; then the particles.
    for (const MeshInstances::Batch& b : _instances->Opaque()) _stats.drawCalls += _instances->Draw(b);
    if (!_instances->Translucent().empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);  // overlapping shadows blend instead of cutting each other
        for (const MeshInstances::Batch& b : _instances->Translucent())
            _stats.drawCalls += _instances->Draw(b);
        glDisable(GL_BLEND);
        // Must be switched on again: glClear obeys the depth mask, so the next frame's depth would
        // otherwise not be cleared.
        glDepthMask(GL_TRUE);
    }
    for (const MeshInstances::Batch& b : _instances->Particles()) _stats.drawCalls += _instances->Draw(b);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::DrawDebugLines(const glm::mat4& viewProjection) {
    const auto& lines = DebugDraw::Lines();
    if (lines.empty()) return;
    // Clearing keeps the capacity, so the array is not allocated anew each frame.
    _lineData.clear();
    for (const DebugLine& l : lines)
        for (const Vector3& p : {l.from, l.to})
            _lineData.insert(_lineData.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    glUseProgram(_lineProgram);
    glUniformMatrix4fv(_lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_lineData.size() * sizeof(float)), _lineData.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);  // development lines show through walls
    // Seven floats make a vertex and two vertices a line: 3 lines are 42 floats, so 6 vertices.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_lineData.size() / 7));
    ++_stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Projects each world canvas to a screen point, then draws its graphics around that point at a
// size that depends on the distance. Canvases are first gathered with their depth and sorted,
// because the live list has no useful order.
void GlRenderer::DrawWorldUi(const Camera* camera) {
    if (camera == nullptr || WorldCanvas::All().empty()) return;
    _worldCanvases.clear();
    for (WorldCanvas* wc : WorldCanvas::All()) {
        const Vector3 p = camera->WorldToScreenPoint(wc->Transform().Position());
        // Drops canvases behind the camera or nearer than the near plane; with a positive near
        // plane the division by distance below is then never by zero.
        if (p.z > camera->nearClipPlane) _worldCanvases.push_back({wc, p.z});
    }
    // Far ones first, so nearer bars cover them.
    std::sort(_worldCanvases.begin(), _worldCanvases.end(),
              [](const WorldEntry& a, const WorldEntry& b) { return a.distance > b.distance; });
    const float heightScale = static_cast<float>(Screen::Height()) / 960.0f;
    for (const WorldEntry& e : _worldCanvases) {
        const WorldCanvas& wc = *e.canvas;
        const Vector3 p = camera->WorldToScreenPoint(wc.Transform().Position());
        if (wc.alpha <= 0.0f) continue;
        // Screen pixels per UI unit. With pixelsPerUnit 1 and referenceDistance 10, a canvas 5
        // units away in a 1080-high screen gets 1 * 1.125 * 10 / 5 = 2.25. A maxPixelsPerUnit of
        // 1.5 would cap that at 1.5 * 1.125 = 1.6875.
        float factor = wc.pixelsPerUnit * heightScale * wc.referenceDistance / e.distance;
        if (wc.maxPixelsPerUnit > 0.0f) factor = std::min(factor, wc.maxPixelsPerUnit * heightScale);
        // A rectangle of no size at the canvas's centre, from which DrawGraphic measures every
        // element. Without a RectTransform the screen centre takes its place.
        Rect root{Screen::Width() * 0.5f, Screen::Height() * 0.5f, 0.0f, 0.0f};
        float halfHeight = 0.0f;
        if (const auto* rt = wc.SceneObject().GetComponent<RectTransform>()) {
            const Rect r = rt->ScreenRect();
            root = {r.Center().x, r.Center().y, 0.0f, 0.0f};
            halfHeight = r.height * 0.5f * factor;
        }
        // The camera's projection knows nothing of the shake, so it is added here in pixels to
        // keep the canvas on its object in the shifted picture.
        Vector2 anchor = Vector2(p.x, p.y) + _shakePixels;
        // y runs upwards, so the margin caps it. In a 1080-high screen a topMargin of 80 takes 90
        // pixels; with a halfHeight of 20 the anchor goes no higher than 1080 - 90 - 20 = 970.
        if (wc.topMargin > 0.0f)
            anchor.y = std::min(
                anchor.y, static_cast<float>(Screen::Height()) - wc.topMargin * heightScale - halfHeight);
        _graphics.clear();
        wc.SceneObject().GetComponentsInChildren<Graphic>(_graphics);
        for (const Graphic* g : _graphics)
            if (g->IsActiveAndEnabled()) DrawGraphic(*g, &root, anchor, factor, std::min(wc.alpha, 1.0f));
    }
}

void GlRenderer::DrawScreenUi() {
    // Without a running engine or a UiSystem there is no screen UI, and the rest of the frame is
    // drawn as usual.
    if (!Engine::HasCurrent()) return;
    auto* ui = Engine::Current().FindService<UiSystem>();
    if (ui == nullptr) return;
    // DrawWorldUi uses the same array and leaves its last canvas's graphics in it.
    _graphics.clear();
    ui->CollectDrawList(_graphics);
    for (const Graphic* g : _graphics) DrawGraphic(*g, nullptr, {0.0f, 0.0f}, 1.0f, 1.0f);
}

// Draws one graphic for both kinds of UI. A null worldRoot means screen UI, whose rectangles are
// used as they are; otherwise they are moved and scaled around the anchor. A Graphic that is
// neither an Image nor a Text draws nothing.
void GlRenderer::DrawGraphic(const Graphic& g, const Rect* worldRoot, Vector2 anchor, float factor,
                             float alpha) {
    auto faded = [alpha](Color c) {
        c.a *= alpha;
        return c;
    };
    auto map = [&](const Rect& r) {
        if (worldRoot == nullptr) return r;
        // Scales the offset from the root, not the position itself. With the root at (960, 540), a
        // corner at (910, 560), factor 2 and the anchor at (300, 400), the corner lands at (200,
        // 440).
        const Vector2 lo = anchor + (r.Min() - worldRoot->Min()) * factor;
        return Rect{lo.x, lo.y, r.width * factor, r.height * factor};
    };
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
        _ui->Fill(map(image->FilledScreenRect()), faded(image->color));
    } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
        const RectTransform* rt = text->RectTransform();
        // The font size must grow with both the layout scale and the distance factor, or the text
        // would not match its mapped rectangle.
        const float scale = rt != nullptr ? rt->ScreenScale().y : 1.0f;
        _ui->DrawText(text->text, map(text->ScreenRect()),
                      static_cast<float>(text->fontSize) * scale * factor, text->alignment,
                      faded(text->color));
    }
}

// Stretches the last frame over the whole window, with linear filtering when the sizes differ; the
// proportions are not kept. Does nothing before the first Render.
void GlRenderer::Present(int windowWidth, int windowHeight) {
    if (_fbo == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::ReadFrame(FrameImage& out) const {
    out.width = _width;
    out.height = _height;
    // Sized before the read, as glReadPixels writes straight into this memory.
    out.rgba.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    if (_fbo == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits until the GPU has finished the frame, so reading back every frame is slow. The bottom
    // row comes first, as FrameImage expects.
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace platform

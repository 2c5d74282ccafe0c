#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Animator.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/WorldCanvas.h"
#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/PrimitiveMeshes.h"
#include "platform/render/gl/UiPainter.h"
#include "platform/render/gl/VideoOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

const char* MeshVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aSwell;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uBlend;  // push of shape 0 and shape 1 in mesh units
out vec3 vNormal;
out vec3 vWorld;
void main() {
    // Lumps: a fixed pattern over the swell direction, so that seams move together.
    float lump = sin(aSwell.x * 7.0 + 1.3) * sin(aSwell.y * 6.0 + 0.7) * sin(aSwell.z * 7.0 + 2.1);
    lump = clamp(0.35 + lump * 1.3, 0.0, 1.0);
    vec3 p = aPos + aSwell * (uBlend.x + uBlend.y * lump);
    vec3 n = normalize(aNormal + aSwell * uBlend.y * (lump - 0.5));
    vec4 world = uModel * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * n;
    gl_Position = uViewProjection * world;
}
)";

const char* MeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform float uEmission;
uniform vec3 uLightDir;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPos;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.7 + 0.3 * n.y;  // surfaces facing up get more of the sky
    vec3 c = uColor.rgb * (uAmbient * sky + uLightColor * diffuse + vec3(uEmission));
    if (uFogDensity > 0.0) {
        float d = length(vWorld - uCameraPos) * uFogDensity;
        c = mix(uFogColor, c, exp(-d * d));
    }
    outColor = vec4(c, uColor.a);
}
)";

// The same lighting for many copies of one mesh in one draw: what the single-draw shader
// takes as uniforms comes per copy as vertex attributes.
const char* InstancedVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aSwell;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmissionBlend;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vEmission;
void main() {
    float lump = sin(aSwell.x * 7.0 + 1.3) * sin(aSwell.y * 6.0 + 0.7) * sin(aSwell.z * 7.0 + 2.1);
    lump = clamp(0.35 + lump * 1.3, 0.0, 1.0);
    vec2 blend = iEmissionBlend.yz;
    vec3 p = aPos + aSwell * (blend.x + blend.y * lump);
    vec3 n = normalize(aNormal + aSwell * blend.y * (lump - 0.5));
    vec4 world = iModel * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * n;
    vColor = iColor;
    vEmission = iEmissionBlend.x;
    gl_Position = uViewProjection * world;
}
)";

const char* InstancedFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPos;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.7 + 0.3 * n.y;
    vec3 c = vColor.rgb * (uAmbient * sky + uLightColor * diffuse + vec3(vEmission));
    if (uFogDensity > 0.0) {
        float d = length(vWorld - uCameraPos) * uFogDensity;
        c = mix(uFogColor, c, exp(-d * d));
    }
    outColor = vec4(c, vColor.a);
}
)";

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

float Fract(float x) { return x - std::floor(x); }

MeshInstance MakeInstance(const glm::mat4& model, const glm::mat3& normalMatrix, const Color& color,
                          float emission, float blend0, float blend1) {
    MeshInstance m{};
    std::memcpy(m.model, glm::value_ptr(model), sizeof m.model);
    std::memcpy(m.normalMatrix, glm::value_ptr(normalMatrix), sizeof m.normalMatrix);
    m.color[0] = color.r;
    m.color[1] = color.g;
    m.color[2] = color.b;
    m.color[3] = color.a;
    m.emission = emission;
    m.blend[0] = blend0;
    m.blend[1] = blend1;
    return m;
}

// The pose offset an animator gives, in its object's local axes.
Vector3 PoseOffset(const Animator& a) {
    const float period = a.period > 1e-4f ? a.period : 1e-4f;
    if (a.animation == "Recoil") {
        const float phase = Fract(a.playTime() / period);
        // A quick kick back over the first fifth, then an eased return.
        const float kick = phase < 0.2f ? phase / 0.2f : 1.0f - (phase - 0.2f) / 0.8f;
        return {0.0f, 0.0f, -a.amplitude * kick * kick * (3.0f - 2.0f * kick)};
    }
    if (a.animation == "Walk") {
        const float phase = a.playTime() / period + a.GetFloat("Offset");
        const float s = std::sin(3.14159265f * phase);
        return {0.5f * a.amplitude * s, a.amplitude * std::fabs(s), 0.0f};
    }
    return {0.0f, 0.0f, 0.0f};
}

unsigned Hash(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
float Unit(unsigned h) { return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF); }

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init()) return nullptr;
    return r;
}

bool GlRenderer::Init() {
    _meshProgram = GlShader::Build("mesh", MeshVertexSource, MeshFragment);
    _lineProgram = GlShader::Build("line", LineVertex, LineFragment);
    _instancedProgram = GlShader::Build("instanced mesh", InstancedVertexSource, InstancedFragment);
    _ui = std::make_unique<UiPainter>();
    _video = std::make_unique<VideoOverlay>();
    if (_meshProgram == 0 || _lineProgram == 0 || _instancedProgram == 0 || !_ui->ready()) return false;
    {
        const char* names[7] = {"uViewProjection", "uLightDir",   "uLightColor", "uAmbient",
                                "uFogColor",       "uFogDensity", "uCameraPos"};
        for (int i = 0; i < 7; ++i) _instancedUniforms[i] = glGetUniformLocation(_instancedProgram, names[i]);
    }
    glGenBuffers(1, &_instanceVbo);
    auto u = [this](const char* name) { return glGetUniformLocation(_meshProgram, name); };
    _u = {u("uModel"),    u("uNormalMatrix"), u("uViewProjection"), u("uColor"),
          u("uEmission"), u("uBlend"),        u("uLightDir"),       u("uLightColor"),
          u("uAmbient"),  u("uFogColor"),     u("uFogDensity"),     u("uCameraPos")};
    _lineViewProjection = glGetUniformLocation(_lineProgram, "uViewProjection");
    _meshes = std::make_unique<PrimitiveMeshes>();
    _meshes->Upload();

    glGenVertexArrays(1, &_lineVao);
    glBindVertexArray(_lineVao);
    glGenBuffers(1, &_lineVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

GlRenderer::~GlRenderer() {
    _meshes.reset();
    _ui.reset();
    _video.reset();
    if (_lineVbo != 0) glDeleteBuffers(1, &_lineVbo);
    if (_lineVao != 0) glDeleteVertexArrays(1, &_lineVao);
    if (_meshProgram != 0) glDeleteProgram(_meshProgram);
    if (_lineProgram != 0) glDeleteProgram(_lineProgram);
    if (_instancedProgram != 0) glDeleteProgram(_instancedProgram);
    if (_instanceVbo != 0) glDeleteBuffers(1, &_instanceVbo);
    if (_fbo != 0) glDeleteFramebuffers(1, &_fbo);
    if (_colorRb != 0) glDeleteRenderbuffers(1, &_colorRb);
    if (_depthRb != 0) glDeleteRenderbuffers(1, &_depthRb);
}

std::int64_t GlRenderer::videoUploads() const { return _video->uploads(); }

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
    width = std::max(width, 1);
    height = std::max(height, 1);
    EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, width, height);

    const Light* light = Light::Main();
    const Color bg = light != nullptr ? light->background : Light().background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Camera* camera = Camera::main();
    if (camera != nullptr) {
        const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        DrawMeshes(*camera);
        DrawParticles();
        DrawDebugLines(viewProjection);
    }
    DebugDraw::Clear();

    _ui->Begin(width, height);
    DrawWorldUi(camera);
    DrawScreenUi();
    const bool splash = _video->Draw(*_ui, width, height);
    if (showCrosshair && !splash) {
        const float unit = static_cast<float>(std::min(width, height));
        _ui->Crosshair({width * 0.5f, height * 0.5f}, std::max(4.0f, unit * 0.022f),
                       std::max(2.0f, unit * 0.006f));
    }
    _ui->End();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::SetSceneUniforms(const Camera& camera, const int* loc) {
    const Light* light = Light::Main();
    const Light fallback;
    const Light& l = light != nullptr ? *light : fallback;
    const Vector3 lightDir = light != nullptr ? glm::normalize(light->transform().forward())
                                              : glm::normalize(Vector3{-0.35f, -0.8f, 0.45f});
    const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(loc[0], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(loc[1], lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(loc[2], l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity);
    glUniform3f(loc[3], l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(loc[4], l.background.r, l.background.g, l.background.b);
    glUniform1f(loc[5], std::max(0.0f, l.fogDensity));
    const Vector3 eye = camera.transform().position();
    glUniform3f(loc[6], eye.x, eye.y, eye.z);
}

void GlRenderer::FlushInstances() {
    glUseProgram(_instancedProgram);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    for (int i = 0; i < PrimitiveMeshes::Count; ++i) {
        std::vector<MeshInstance>& list = _instances[i];
        if (list.empty()) continue;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(MeshInstance)),
                     list.data(), GL_STREAM_DRAW);
        _meshes->DrawInstanced(static_cast<PrimitiveMesh>(i), _instanceVbo, static_cast<int>(list.size()));
        list.clear();
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawMeshes(const Camera& camera) {
    // Opaque meshes go in one instanced draw per primitive mesh; translucent ones follow one
    // by one in their own order, over everything opaque.
    _translucent.clear();
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (r == nullptr || r->color.a <= 0.0f) continue;
        if (r->color.a < 1.0f) {
            _translucent.push_back(r);
            continue;
        }
        const int mesh = static_cast<int>(r->mesh);
        if (mesh < 0 || mesh >= PrimitiveMeshes::Count) continue;
        glm::mat4 model = r->transform().localToWorldMatrix();
        if (const Animator* a = r->sceneObject().GetComponentInParent<Animator>()) {
            const Vector3 offset = a->transform().rotation() * PoseOffset(*a);
            model = glm::translate(glm::mat4(1.0f), offset) * model;
        }
        model = glm::scale(glm::translate(model, r->offset), r->size);
        float w0 = 0, w1 = 0;
        if (const auto* s = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
            w0 = std::max(0.0f, s->GetBlendShapeWeight(0)) / 100.0f * SwellDistance;
            w1 = std::max(0.0f, s->GetBlendShapeWeight(1)) / 100.0f * LumpDistance;
        }
        _instances[mesh].push_back(MakeInstance(model, glm::transpose(glm::inverse(glm::mat3(model))),
                                                r->color, r->emission, w0, w1));
    }
    glUseProgram(_instancedProgram);
    SetSceneUniforms(camera, _instancedUniforms);
    FlushInstances();
    if (_translucent.empty()) return;

    glUseProgram(_meshProgram);
    const int sceneLocations[7] = {_u.viewProjection, _u.lightDir,   _u.lightColor, _u.ambient,
                                   _u.fogColor,       _u.fogDensity, _u.cameraPos};
    SetSceneUniforms(camera, sceneLocations);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const MeshRenderer* r : _translucent) {
        glm::mat4 model = r->transform().localToWorldMatrix();
        if (const Animator* a = r->sceneObject().GetComponentInParent<Animator>()) {
            const Vector3 offset = a->transform().rotation() * PoseOffset(*a);
            model = glm::translate(glm::mat4(1.0f), offset) * model;
        }
        model = glm::scale(glm::translate(model, r->offset), r->size);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(_u.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(_u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(_u.color, r->color.r, r->color.g, r->color.b, r->color.a);
        glUniform1f(_u.emission, r->emission);
        float w0 = 0, w1 = 0;
        if (const auto* s = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
            w0 = std::max(0.0f, s->GetBlendShapeWeight(0)) / 100.0f * SwellDistance;
            w1 = std::max(0.0f, s->GetBlendShapeWeight(1)) / 100.0f * LumpDistance;
        }
        glUniform2f(_u.blend, w0, w1);
        _meshes->Draw(r->mesh);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::DrawParticles() {
    if (ParticleBurst::All().empty()) return;
    // Every particle is a small box: all of them in one instanced draw.
    const glm::mat3 identity(1.0f);
    std::vector<MeshInstance>& boxes = _instances[static_cast<int>(PrimitiveMesh::Box)];
    for (const ParticleBurst* b : ParticleBurst::All()) {
        if (b == nullptr || b->finished() || b->duration <= 0.0f) continue;
        const float age = b->age(), life = age / b->duration;
        const float size = b->particleSize * (1.0f - life * 0.7f);
        const Vector3 origin = b->transform().position();
        const Color color{b->color.r, b->color.g, b->color.b, 1.0f};
        for (int i = 0; i < b->count; ++i) {
            const unsigned h = Hash(b->seed() ^ (static_cast<unsigned>(i) * 0x9e3779b9u));
            // A direction on the upper part of the sphere, and a speed of 60..100 %.
            const float yaw = Unit(h) * 6.2831853f, up = 0.15f + 0.85f * Unit(Hash(h + 1));
            const float flat = std::sqrt(std::max(0.0f, 1.0f - up * up));
            const Vector3 dir{flat * std::cos(yaw), up, flat * std::sin(yaw)};
            const float speed = b->speed * (0.6f + 0.4f * Unit(Hash(h + 2)));
            const Vector3 p = origin + dir * speed * age - Vector3{0.0f, 0.5f * b->gravity * age * age, 0.0f};
            const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), p), Vector3(size));
            boxes.push_back(MakeInstance(model, identity, color, 0.6f, 0.0f, 0.0f));
        }
    }
    FlushInstances();
}

void GlRenderer::DrawDebugLines(const glm::mat4& viewProjection) {
    const auto& lines = DebugDraw::Lines();
    if (lines.empty()) return;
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
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_lineData.size() / 7));
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlRenderer::DrawWorldUi(const Camera* camera) {
    if (camera == nullptr || WorldCanvas::All().empty()) return;
    _worldCanvases.clear();
    for (WorldCanvas* wc : WorldCanvas::All()) {
        const Vector3 p = camera->WorldToScreenPoint(wc->transform().position());
        if (p.z > camera->nearClipPlane) _worldCanvases.push_back({wc, p.z});
    }
    // Far ones first, so nearer bars cover them.
    std::sort(_worldCanvases.begin(), _worldCanvases.end(),
              [](const WorldEntry& a, const WorldEntry& b) { return a.distance > b.distance; });
    const float heightScale = static_cast<float>(Screen::height()) / 960.0f;
    for (const WorldEntry& e : _worldCanvases) {
        const WorldCanvas& wc = *e.canvas;
        const Vector3 p = camera->WorldToScreenPoint(wc.transform().position());
        const float factor = wc.pixelsPerUnit * heightScale * wc.referenceDistance / e.distance;
        Rect root{Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f, 0.0f};
        if (const auto* rt = wc.sceneObject().GetComponent<RectTransform>()) {
            const Rect r = rt->ScreenRect();
            root = {r.center().x, r.center().y, 0.0f, 0.0f};
        }
        _graphics.clear();
        wc.sceneObject().GetComponentsInChildren<Graphic>(_graphics);
        for (const Graphic* g : _graphics)
            if (g->isActiveAndEnabled()) DrawGraphic(*g, &root, {p.x, p.y}, factor);
    }
}

void GlRenderer::DrawScreenUi() {
    if (!Engine::HasCurrent()) return;
    auto* ui = Engine::Current().FindService<UiSystem>();
    if (ui == nullptr) return;
    _graphics.clear();
    ui->CollectDrawList(_graphics);
    for (const Graphic* g : _graphics) DrawGraphic(*g, nullptr, {0.0f, 0.0f}, 1.0f);
}

void GlRenderer::DrawGraphic(const Graphic& g, const Rect* worldRoot, Vector2 anchor, float factor) {
    auto map = [&](const Rect& r) {
        if (worldRoot == nullptr) return r;
        const Vector2 lo = anchor + (r.min() - worldRoot->min()) * factor;
        return Rect{lo.x, lo.y, r.width * factor, r.height * factor};
    };
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
        _ui->Fill(map(image->FilledScreenRect()), image->color);
    } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
        const RectTransform* rt = text->rectTransform();
        const float scale = rt != nullptr ? rt->ScreenScale().y : 1.0f;
        _ui->DrawText(text->text, map(text->ScreenRect()),
                      static_cast<float>(text->fontSize) * scale * factor, text->alignment, text->color);
    }
}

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
    out.rgba.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    if (_fbo == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace platform

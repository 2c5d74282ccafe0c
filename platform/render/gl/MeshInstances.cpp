#include "platform/render/gl/MeshInstances.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/PrimitiveMeshes.h"

namespace platform {
namespace {

// The attribute pointers below read the record as packed floats.
static_assert(sizeof(MeshInstances::Instance) == 32 * sizeof(float));

float Fract(float x) { return x - std::floor(x); }

// The pose offset an animator gives, in its object's local axes.
Vector3 PoseOffset(const Animator& a) {
    const float period = a.period > 1e-4f ? a.period : 1e-4f;
    if (a.animation == "Recoil") {
        const float phase = Fract(a.PlayTime() / period);
        // A quick kick back over the first fifth, then an eased return.
        const float kick = phase < 0.2f ? phase / 0.2f : 1.0f - (phase - 0.2f) / 0.8f;
        return {0.0f, 0.0f, -a.amplitude * kick * kick * (3.0f - 2.0f * kick)};
    }
    if (a.animation == "Walk") {
        const float phase = a.PlayTime() / period + a.GetFloat("Offset");
        const float s = std::sin(math::pi * phase);
        return {0.5f * a.amplitude * s, a.amplitude * std::fabs(s), 0.0f};
    }
    return {0.0f, 0.0f, 0.0f};
}

// Where a renderer's mesh is drawn: its transform, the pose of an animator on it or above
// it, then its own offset and size.
glm::mat4 ModelOf(const MeshRenderer& r) {
    glm::mat4 model = r.Transform().LocalToWorldMatrix();
    if (const Animator* a = r.SceneObject().GetComponentInParent<Animator>()) {
        const Vector3 offset = a->Transform().Rotation() * PoseOffset(*a);
        model = glm::translate(glm::mat4(1.0f), offset) * model;
    }
    return glm::scale(glm::translate(model, r.offset), r.size);
}

// What the level of detail of a round mesh depends on: where the camera looks from, and how
// many pixels one world unit covers at one unit in front of it.
struct View {
    Vector3 eye;
    float nearClip, pixelsPerUnit;
    bool reduce;
};

bool IsRound(PrimitiveMesh m) {
    return m == PrimitiveMesh::Sphere || m == PrimitiveMesh::Capsule || m == PrimitiveMesh::Cylinder;
}

int DetailOf(PrimitiveMesh mesh, const MeshInstances::Instance& record, const View& view) {
    if (!view.reduce || !IsRound(mesh)) return 0;
    const glm::mat4& model = record.model;
    // The distance, not the depth: translucent meshes are sorted by it, so a row of equal ones
    // changes level once, not back and forth, and stays few runs.
    const float distance = glm::length(Vector3(model[3]) - view.eye);
    if (distance <= view.nearClip) return 0;
    // The widest axis: a capsule's roundness shows along its length too.
    const float extent = std::max(
        {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    const int detail = PrimitiveMeshes::DetailFor(extent * view.pixelsPerUnit / distance);
    // Lumps are shaped vertex by vertex: a lumpy body keeps one level more of them.
    return record.extra.z > 0.0f ? std::max(0, detail - 1) : detail;
}

MeshInstances::Instance RecordOf(const MeshRenderer& r) {
    Vector2 blend{0.0f, 0.0f};
    if (const auto* s = dynamic_cast<const SkinnedMeshRenderer*>(&r))
        blend = {std::max(0.0f, s->GetBlendShapeWeight(0)) / 100.0f * GlRenderer::swellDistance,
                 std::max(0.0f, s->GetBlendShapeWeight(1)) / 100.0f * GlRenderer::lumpDistance};
    const glm::mat4 model = ModelOf(r);
    return {model, glm::transpose(glm::inverse(glm::mat3(model))),
            Vector4(r.color.r, r.color.g, r.color.b, r.color.a), Vector3(r.emission, blend.x, blend.y)};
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

bool IsOpaque(const MeshRenderer* r) { return r != nullptr && r->color.a >= 1.0f; }
bool IsTranslucent(const MeshRenderer* r) { return r != nullptr && r->color.a > 0.0f && r->color.a < 1.0f; }

}  // namespace

MeshInstances::MeshInstances(const PrimitiveMeshes& meshes) : _meshes(meshes) { glGenBuffers(1, &_buffer); }

MeshInstances::~MeshInstances() {
    if (_buffer != 0) glDeleteBuffers(1, &_buffer);
}

void MeshInstances::Gather(const Camera& camera, int viewportHeight) {
    _records.clear();
    _opaque.clear();
    _translucent.clear();
    _particles.clear();
    const auto& all = MeshRenderer::All();

    const View view{
        camera.Transform().Position(), camera.nearClipPlane,
        static_cast<float>(viewportHeight) / (2.0f * std::tan(camera.fieldOfView * 0.5f * math::degToRad)),
        reduceGeometry};

    // Opaque: made once each, then counted per mesh and level, so each lands in its batch.
    _opaqueRecords.clear();
    _opaqueKeys.clear();
    // Key: mesh, level, then whether both sides are drawn.
    constexpr int levels = PrimitiveMeshes::detailLevels;
    std::array<int, PrimitiveMeshes::count * levels * 2> perKey{};
    for (const MeshRenderer* r : all)
        if (IsOpaque(r)) {
            _opaqueRecords.push_back(RecordOf(*r));
            const Instance& record = _opaqueRecords.back();
            const bool twoSided = !reduceGeometry || r->mesh == PrimitiveMesh::Plane ||
                                  glm::determinant(glm::mat3(record.model)) < 0.0f;
            const int key = (static_cast<int>(r->mesh) * levels + DetailOf(r->mesh, record, view)) * 2 +
                            (twoSided ? 1 : 0);
            _opaqueKeys.push_back(key);
            ++perKey[static_cast<std::size_t>(key)];
        }
    std::array<int, perKey.size()> next{};
    int total = 0;
    for (std::size_t k = 0; k < perKey.size(); ++k) {
        next[k] = total;
        if (perKey[k] > 0)
            _opaque.push_back({static_cast<PrimitiveMesh>(k / 2 / levels), static_cast<int>(k / 2 % levels),
                               total, perKey[k], k % 2 == 0});
        total += perKey[k];
    }
    _records.resize(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < _opaqueRecords.size(); ++i)
        _records[static_cast<std::size_t>(next[static_cast<std::size_t>(_opaqueKeys[i])]++)] =
            _opaqueRecords[i];

    // Translucent: blending depends on order, so far ones first and only neighbours merge.
    _sorted.clear();
    const Vector3 eye = camera.Transform().Position();
    for (const MeshRenderer* r : all)
        if (IsTranslucent(r)) {
            const Vector3 d = r->Transform().Position() - eye;
            _sorted.push_back({glm::dot(d, d), static_cast<int>(_sorted.size()), r});
        }
    std::sort(_sorted.begin(), _sorted.end(), [](const Sorted& a, const Sorted& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    for (const Sorted& s : _sorted) {
        const Instance record = RecordOf(*s.renderer);
        const int detail = DetailOf(s.renderer->mesh, record, view);
        if (_translucent.empty() || _translucent.back().mesh != s.renderer->mesh ||
            _translucent.back().detail != detail)
            _translucent.push_back({s.renderer->mesh, detail, static_cast<int>(_records.size()), 0, false});
        ++_translucent.back().count;
        _records.push_back(record);
    }

    // Particles come from the time since their burst started: nothing is stored per particle.
    const auto firstParticle = static_cast<int>(_records.size());
    const glm::mat3 identity(1.0f);
    for (const ParticleBurst* b : ParticleBurst::All()) {
        if (b == nullptr || b->Finished() || b->duration <= 0.0f) continue;
        const float age = b->Age(), life = age / b->duration;
        const float size = b->particleSize * b->scale * (1.0f - life * 0.7f);
        const Vector3 origin = b->Transform().Position();
        const Vector4 color(b->color.r, b->color.g, b->color.b, 1.0f);
        for (int i = 0; i < b->count; ++i) {
            const unsigned h = Hash(b->Seed() ^ (static_cast<unsigned>(i) * 0x9e3779b9u));
            // A direction on the upper part of the sphere, and a speed of 60..100 %.
            const float yaw = Unit(h) * 6.2831853f, up = 0.15f + 0.85f * Unit(Hash(h + 1));
            const float flat = std::sqrt(std::max(0.0f, 1.0f - up * up));
            const Vector3 dir{flat * std::cos(yaw), up, flat * std::sin(yaw)};
            const float speed = b->speed * b->scale * (0.6f + 0.4f * Unit(Hash(h + 2)));
            const Vector3 p = origin + dir * speed * age - Vector3{0.0f, 0.5f * b->gravity * age * age, 0.0f};
            _records.push_back({glm::scale(glm::translate(glm::mat4(1.0f), p), Vector3(size)), identity,
                                color, Vector3(0.6f, 0.0f, 0.0f)});
        }
    }
    if (static_cast<int>(_records.size()) > firstParticle)
        _particles.push_back({PrimitiveMesh::Box, 0, firstParticle,
                              static_cast<int>(_records.size()) - firstParticle, reduceGeometry});
    Upload();
}

void MeshInstances::Upload() {
    const std::size_t bytes = _records.size() * sizeof(Instance);
    if (bytes == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // The store is made again only when it grows (doubling); a steady frame rewrites it in place.
    if (bytes > _bufferBytes) {
        _bufferBytes = std::max<std::size_t>(_bufferBytes * 2, 64 * sizeof(Instance));
        while (_bufferBytes < bytes) _bufferBytes *= 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _records.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void MeshInstances::SetFrontFace(const glm::mat4& viewProjection) {
    // A projective map's orientation is the sign of its determinant where w > 0. Normalised
    // device coordinates look along +z: a face whose (b - a) x (c - a) points away from the eye
    // (into the mesh, for an outside face) runs counter-clockwise on the screen.
    glFrontFace(glm::determinant(viewProjection) > 0.0f ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
}

int MeshInstances::Draw(const Batch& batch) const {
    const int indexCount = _meshes.Bind(batch.mesh, batch.detail);
    if (indexCount == 0 || batch.count <= 0) return 0;
    if (batch.cullBackFaces)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    for (GLuint location = 3; location <= 11; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // Without a base instance (GL 4.2) each range starts where its attribute pointers start.
    const auto point = [](int first) {
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
        const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, model) + c * sizeof(Vector4)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, normalMatrix) + c * sizeof(Vector3)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, extra)));
    };
    int calls = 0;
    if (instanced) {
        point(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        calls = 1;
    } else {
        for (int i = batch.first; i < batch.first + batch.count; ++i, ++calls) {
            point(i);
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return calls;
}

}  // namespace platform

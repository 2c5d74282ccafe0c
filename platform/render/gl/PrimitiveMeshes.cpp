/*
 * Generates the vertices and triangles of five shapes on the CPU and keeps one GL vertex array for
 * each shape and level of detail. BuildLevel picks a generator, and Finished then corrects the
 * winding and adds the lumps, so the generators may list triangles in either direction. Upload
 * stores the results in a flat table that Bind reads with the same index, mesh * detailLevels +
 * detail. Bind gives 0 until Upload has run.
 */
#include "platform/render/gl/PrimitiveMeshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <utility>

#include "platform/core/MathUtil.h"

namespace platform {
namespace {

// Direction from the mesh's origin to p. A point at the origin has no direction and would divide
// by zero, so it gets straight up.
Vector3 Outward(const Vector3& p) {
    const float len = glm::length(p);
    return len > 1e-6f ? p / len : Vector3{0, 1, 0};
}

// The corners go round the edge in order, and the quad is split along a-c. With swellFromCentre,
// faces that meet at a corner push it the same way although their normals differ, which keeps them
// joined; otherwise the quad moves along n.
void Quad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, bool swellFromCentre) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vector3& p : {a, b, c, d}) m.vertices.push_back({p, n, swellFromCentre ? Outward(p) : n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            // For axis 0 and sign 1, n is (1, 0, 0), u is (0, 0.5, 0) and v is (0, 0, 0.5), so the
            // corners are (0.5, +-0.5, +-0.5).
            Vector3 n{0, 0, 0};
            n[axis] = static_cast<float>(sign);
            Vector3 u{0, 0, 0}, v{0, 0, 0};
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vector3 c = n * h;
            Quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n, true);
        }
    return m;
}

// Latitude rings from the top; a capsule splits the sphere at the equator and moves the
// halves up and down by half a unit.
MeshData RoundBody(bool capsule, int slices, int stacks) {
    MeshData m;
    std::vector<std::pair<float, float>> rings;  // (theta, y offset)
    for (int i = 0; i <= stacks; ++i) {
        const float theta = math::pi * static_cast<float>(i) / static_cast<float>(stacks);
        if (!capsule) {
            rings.emplace_back(theta, 0.0f);
        } else {
            // Both tests hold at the middle ring, so the equator is added twice, at +0.5 and -0.5,
            // and the band between the copies becomes the straight side. With 20 stacks that makes
            // 22 rings. An odd stack count would split the body above the equator.
            if (i <= stacks / 2) rings.emplace_back(theta, 0.5f);
            if (i >= stacks / 2) rings.emplace_back(theta, -0.5f);
        }
    }
    for (const auto& [theta, yOffset] : rings)
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2.0f * math::pi * static_cast<float>(j) / static_cast<float>(slices);
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi)};
            m.vertices.push_back({n * 0.5f + Vector3{0, yOffset, 0}, n, n});
        }
    // Each ring repeats its first vertex at the end, so j + 1 needs no wrapping and a row is
    // slices + 1 long. With 32 slices, r = 1 and j = 0 give a = 33, b = 34, c = 66, d = 67.
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            const std::uint32_t a = r * row + j, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// Radius 0.5, from y = -1 to y = 1. The side and the caps have separate rim vertices because their
// normals differ, but both take Outward of the same point, so the rim stays closed when it swells.
MeshData Cylinder(int slices) {
    MeshData m;
    for (int j = 0; j <= slices; ++j) {
        const float phi = 2.0f * math::pi * static_cast<float>(j) / static_cast<float>(slices);
        const Vector3 n{std::cos(phi), 0, std::sin(phi)};
        for (float y : {1.0f, -1.0f}) {
            const Vector3 p = n * 0.5f + Vector3{0, y, 0};
            m.vertices.push_back({p, n, Outward(p)});
        }
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        // The side vertices alternate top and bottom, so a and b are one vertical edge and c and d
        // the next.
        const std::uint32_t a = j * 2, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
    }
    for (float y : {1.0f, -1.0f}) {
        const Vector3 n{0, y, 0};
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        // The cap's centre (0, y, 0) has unit length, so one vector serves as position, normal and
        // swell. With 32 slices the side takes vertices 0 to 65, the top centre is 66 with its rim
        // at 67 to 99, and the bottom centre is 100.
        m.vertices.push_back({n, n, n});
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2.0f * math::pi * static_cast<float>(j) / static_cast<float>(slices);
            const Vector3 p{0.5f * std::cos(phi), y, 0.5f * std::sin(phi)};
            m.vertices.push_back({p, n, Outward(p)});
        }
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    const Vector3 up{0, 1, 0};
    // All four corners swell straight up and so get the same lump, which makes the blend shapes
    // lift the plane evenly instead of stretching it.
    Quad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, up, false);
    return m;
}

// Turns every triangle to the one winding (see the header), so that back faces can be culled,
// and gives each vertex its lump (computed here once rather than for every vertex drawn).
MeshData Finished(MeshData m) {
    for (MeshVertex& v : m.vertices) {
        const Vector3& s = v.swell;
        const float lump =
            std::sin(s.x * 7.0f + 1.3f) * std::sin(s.y * 6.0f + 0.7f) * std::sin(s.z * 7.0f + 2.1f);
        // Before clamping the value can run from -0.95 to 1.65, so some areas stay flat at 0 and
        // others level off at 1. Straight up, (0, 1, 0), gives a product of about 0.34 and a lump
        // of about 0.79.
        v.lump = std::clamp(0.35f + lump * 1.3f, 0.0f, 1.0f);
    }
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A positive dot product means the cross product points out of the mesh; swapping two
        // corners reverses it. The plane's first triangle gives (0, 100, 0) against normals
        // summing to (0, 3, 0), so it is swapped. This relies on the generators' normals pointing
        // outward.
        if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    return m;
}

MeshData BuildLevel(PrimitiveMesh mesh, int detail) {
    // Slices around and latitude rings (even, for the capsule's split) of each level.
    constexpr int detailLevels = PrimitiveMeshes::detailLevels;
    static constexpr int slices[detailLevels] = {32, 16, 8, 6};
    static constexpr int stacks[detailLevels] = {20, 10, 6, 4};
    // An out-of-range level is built as the nearest valid one, whereas Bind refuses it.
    const int d = std::clamp(detail, 0, detailLevels - 1);
    switch (mesh) {
        case PrimitiveMesh::Box:
            return Box();
        case PrimitiveMesh::Sphere:
            return RoundBody(false, slices[d], stacks[d]);
        case PrimitiveMesh::Capsule:
            return RoundBody(true, slices[d], stacks[d]);
        case PrimitiveMesh::Cylinder:
            return Cylinder(slices[d]);
        case PrimitiveMesh::Plane:
            return Plane();
    }
    return Box();
}

}  // namespace

MeshData PrimitiveMeshes::Build(PrimitiveMesh mesh, int detail) { return Finished(BuildLevel(mesh, detail)); }

PrimitiveMeshes::~PrimitiveMeshes() {
    // Names still at 0 are skipped, so a set that was never uploaded makes no GL calls here.
    for (Gpu& g : _gpu) {
        if (g.vao != 0) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo != 0) glDeleteBuffers(1, &g.vbo);
        if (g.ibo != 0) glDeleteBuffers(1, &g.ibo);
    }
}

// The gap between a circle and its n-sided outline is at most radius * (1 - cos(pi / n)). At each
// limit that is about 0.46 pixels: 3.5 * 0.134 for 6 slices, 6 * 0.076 for 8 and 24 * 0.019 for
// 16. Changing the slice counts means working out these limits again.
int PrimitiveMeshes::DetailFor(float pixels) {
    // Up to these sizes a level's outline stays within about half a pixel of the round shape.
    if (pixels <= 7.0f) return 3;
    if (pixels <= 12.0f) return 2;
    if (pixels <= 48.0f) return 1;
    return 0;
}

void PrimitiveMeshes::Upload() {
    for (int i = 0; i < count * detailLevels; ++i) {
        // Levels of one mesh lie side by side: i = 6 is mesh 1 at level 2. The cast needs the
        // enum's values to run from 0 to count - 1.
        const MeshData data = Build(static_cast<PrimitiveMesh>(i / detailLevels), i % detailLevels);
        Gpu& g = _gpu[i];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        // The vertex array remembers this binding, so it must be bound first; Bind can then
        // restore the triangles and attributes with one call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        // Swell direction and lump side by side: one vec4.
        static_assert(offsetof(MeshVertex, lump) == offsetof(MeshVertex, swell) + sizeof(Vector3));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, swell)));
        g.indexCount = static_cast<int>(data.indices.size());
    }
    // Unbinding keeps later element buffer binds from altering the last mesh's vertex array.
    glBindVertexArray(0);
}

int PrimitiveMeshes::Bind(PrimitiveMesh mesh, int detail) const {
    const int m = static_cast<int>(mesh);
    // When 0 is returned nothing has been bound, and the previous vertex array stays current.
    if (m < 0 || m >= count || detail < 0 || detail >= detailLevels) return 0;
    const int i = m * detailLevels + detail;
    if (_gpu[i].vao == 0) return 0;
    glBindVertexArray(_gpu[i].vao);
    return _gpu[i].indexCount;
}

}  // namespace platform

// Instanced drawing on real frames: a crowd of repeated meshes drawn with one draw call per
// mesh gives the same picture as one draw call per object, and translucent meshes blend back to
// front whatever order they were made in. Without a display every test here skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/gl/OffscreenView.h"
#include "platform/render/gl/PrimitiveMeshes.h"
#include "tests/support/CaseName.h"

namespace {

using namespace platform;
using Pixel = std::array<std::uint8_t, 4>;

bool IsGreen(Pixel p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }
bool IsRed(Pixel p) { return p[0] > p[1] + 60 && p[0] > p[2] + 60; }
int Brightness(Pixel p) { return p[0] + p[1] + p[2]; }

int Count(const FrameImage& f, const std::function<bool(Pixel)>& test) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) n += test(f.Pixel(x, y)) ? 1 : 0;
    return n;
}

// Pixels of two frames of one size whose channels differ by more than `tolerance`.
int Differing(const FrameImage& a, const FrameImage& b, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
                ++n;
                break;
            }
    return n;
}

// Pixels of `a` that differ by more than `tolerance` in some channel from every pixel of `b`
// within one pixel of theirs: what a shift of an outline by a pixel does not explain.
int UnlikeTheirNeighbourhood(const FrameImage& a, const FrameImage& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Pixel p = a.Pixel(x, y);
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = std::clamp(x + dx, 0, b.width - 1), v = std::clamp(y + dy, 0, b.height - 1);
                    const Pixel q = b.Pixel(u, v);
                    near = std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance &&
                           std::abs(p[2] - q[2]) <= tolerance;
                }
            n += near ? 0 : 1;
        }
    return n;
}

class InstancedRender : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        view = OffscreenView::Open(480, 360);
        if (!view) GTEST_SKIP() << "no display to open a GL window on";
        view->Renderer().showCrosshair = false;
        auto& cam = SceneObject::Create("Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        auto& sun = SceneObject::Create("Sun");
        sun.Transform().SetEulerAngles({60, 150, 0});
        light = &sun.AddComponent<Light>();
    }

    void TearDown() override {
        const char* shots = std::getenv("GROWER_TEST_SHOTS");
        if (view && shots != nullptr && *shots != '\0')
            view->SavePng(std::string(shots) + "/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }

    // The same moment (no tick in between) drawn instanced and then one object at a time.
    struct Pair {
        FrameImage instanced, perObject;
        GlRenderer::FrameStats instancedStats, perObjectStats;
    };
    Pair DrawBothWays() {
        Pair p;
        view->Renderer().instancing = true;
        view->Render();
        p.instanced = view->Capture();
        p.instancedStats = view->Renderer().Stats();
        view->Renderer().instancing = false;
        view->Render();
        p.perObject = view->Capture();
        p.perObjectStats = view->Renderer().Stats();
        view->Renderer().instancing = true;
        return p;
    }

    Engine engine;
    std::unique_ptr<OffscreenView> view;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

// A grower as the content builds one: a walking model with a swelling body, a crate beside it
// and a translucent blob shadow under it.
void AddGrower(int i) {
    auto& root = SceneObject::Create("Grower");
    root.Transform().SetPosition(
        {-9.0f + 1.1f * static_cast<float>(i % 17), 0, -3.0f + 1.1f * static_cast<float>(i / 17)});
    auto& model = SceneObject::Create("Model");
    model.Transform().SetParent(&root.Transform(), false);
    auto& walk = model.AddComponent<Animator>();
    walk.animation = "Walk";
    walk.amplitude = 0.08f;
    walk.period = 0.6f;
    walk.SetFloat("Offset", static_cast<float>(i % 7) / 7.0f);
    auto& body = SceneObject::Create("Body");
    body.Transform().SetParent(&model.Transform(), false);
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    skin.mesh = PrimitiveMesh::Capsule;
    skin.color = {0.3f, 0.85f, 0.3f, 1};
    skin.size = {0.5f, 0.45f, 0.5f};
    skin.offset = {0, 0.45f, 0};
    skin.SetBlendShapeWeight(0, static_cast<float>(i % 5) * 25.0f);
    skin.SetBlendShapeWeight(1, static_cast<float>(i % 3) * 50.0f);
    auto& crate = SceneObject::Create("Crate");
    crate.Transform().SetParent(&root.Transform(), false);
    crate.Transform().SetLocalPosition({0.3f, 0.15f, -0.4f});
    auto& box = crate.AddComponent<MeshRenderer>();
    box.color = {0.9f, 0.1f, 0.1f, 1};
    box.size = {0.3f, 0.3f, 0.3f};
    auto& blob = SceneObject::Create("Shadow");
    blob.Transform().SetParent(&root.Transform(), false);
    auto& disc = blob.AddComponent<MeshRenderer>();
    disc.mesh = PrimitiveMesh::Cylinder;
    disc.color = {0, 0, 0, 0.45f};
    disc.size = {0.8f, 0.005f, 0.8f};
    disc.offset = {0, 0.03f, 0};
}

// The crowd grows in steps, so the instance buffer grows twice on the way.
TEST_F(InstancedRender, ACrowdLooksAsDrawnPerObjectWithADrawCallPerMeshAndPass) {
    camera->Transform().SetPosition({0, 12, -14});
    camera->Transform().SetEulerAngles({40, 0, 0});
    auto& floor = SceneObject::Create("Floor");
    floor.Transform().SetLocalScale({3, 1, 3});
    floor.AddComponent<MeshRenderer>().mesh = PrimitiveMesh::Plane;
    auto& sparks = SceneObject::Create("Sparks");
    sparks.Transform().SetPosition({0, 1.5f, 0});
    auto& burst = sparks.AddComponent<ParticleBurst>();
    burst.duration = 100.0f;
    burst.particleSize = 0.3f;

    int growers = 0;
    for (const int crowd : {1, 40, 300}) {
        SCOPED_TRACE(std::to_string(crowd) + " growers");
        while (growers < crowd) AddGrower(growers++);
        engine.Tick(0.02f);
        const Pair p = DrawBothWays();
        EXPECT_EQ(Differing(p.instanced, p.perObject, 2), 0);
        // Floor, bodies (a batch per level of detail) and crates in the shadow map and lit, blob
        // shadows (a run per level), particles: as many at 300 growers as at one.
        EXPECT_LE(p.instancedStats.drawCalls,
                  2 * (1 + PrimitiveMeshes::detailLevels + 1) + PrimitiveMeshes::detailLevels + 1);
        EXPECT_EQ(p.perObjectStats.drawCalls, 2 * (1 + 2 * crowd) + crowd + burst.count);
        EXPECT_EQ(p.instancedStats.instances, 1 + 3 * crowd + burst.count);
        EXPECT_GT(Count(p.instanced, IsGreen), 15 * crowd) << "bodies";
        EXPECT_GT(Count(p.instanced, IsRed), 4 * crowd) << "crates";
    }

    // Against the full meshes with both sides, one draw per object (the renderer before levels of
    // detail, culling and instancing), outlines and shadow edges move by about a pixel.
    const FrameImage lit = view->Capture();
    view->Renderer().instancing = false;
    view->Renderer().reduceGeometry = false;
    view->Render();
    const FrameImage& full = view->Capture();
    EXPECT_LT(Differing(lit, full, 40), lit.width * lit.height / 50);
    EXPECT_LT(UnlikeTheirNeighbourhood(lit, full, 40), lit.width * lit.height / 200);
    view->Renderer().instancing = true;
    view->Renderer().reduceGeometry = true;

    // The instanced shadow pass darkens the floor under the whole crowd.
    view->Renderer().shadows = false;
    view->Render();
    const FrameImage& unshadowed = view->Capture();
    int darker = 0;
    for (int y = 0; y < lit.height; ++y)
        for (int x = 0; x < lit.width; ++x)
            darker += Brightness(lit.Pixel(x, y)) + 60 < Brightness(unshadowed.Pixel(x, y)) ? 1 : 0;
    EXPECT_GT(darker, 20 * growers);
}

// Back faces are culled by the winding the view gives: a mirrored object (negative scale) turns
// it around and is drawn with both sides, so it shows like its unmirrored twin.
TEST_F(InstancedRender, AMirroredMeshShowsLikeItsTwin) {
    camera->Transform().SetPosition({0, 0, -6});
    light->Transform().SetEulerAngles({35, 25, 0});  // from behind the camera: the front faces lit
    auto& box = SceneObject::Create("Box");
    box.AddComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1};
    box.Transform().SetEulerAngles({20, 30, 0});
    engine.Tick(0.02f);
    view->Render();
    const FrameImage twin = view->Capture();
    // Mirrored across its own x axis a box is the same box: the same faces, lit the same.
    box.Transform().SetLocalScale({-1, 1, 1});
    view->Render();
    const int red = Count(twin, IsRed);
    EXPECT_GT(red, 2000);
    EXPECT_LT(Differing(view->Capture(), twin, 8), red / 50);
}

struct BlendOrder {
    std::string name;
    bool nearMadeFirst;
};
void PrintTo(const BlendOrder& o, std::ostream* os) { *os << o.name; }

class TranslucentOrder : public InstancedRender, public ::testing::WithParamInterface<BlendOrder> {};

// A near blue box over a far red sphere, both half transparent: drawn far first the blue
// stays on top, in whichever order they were made, instanced or not.
TEST_P(TranslucentOrder, FarOnesAreBlendedFirst) {
    camera->Transform().SetPosition({0, 0, -6});
    light->background = {0, 0, 0, 1};
    const auto glass = [](const char* name, PrimitiveMesh mesh, float z, Color c) {
        auto& o = SceneObject::Create(name);
        o.Transform().SetPosition({0, 0, z});
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.color = c;
        r.emission = 1.0f;
    };
    const auto nearBox = [&] { glass("Near", PrimitiveMesh::Box, -2.0f, {0.05f, 0.05f, 0.9f, 0.5f}); };
    const auto farSphere = [&] { glass("Far", PrimitiveMesh::Sphere, 2.0f, {0.9f, 0.05f, 0.05f, 0.5f}); };
    if (GetParam().nearMadeFirst) {
        nearBox();
        farSphere();
    } else {
        farSphere();
        nearBox();
    }
    engine.Tick(0.02f);
    const Pair p = DrawBothWays();
    EXPECT_EQ(Differing(p.instanced, p.perObject, 2), 0);
    EXPECT_EQ(p.instancedStats.drawCalls, 2) << "two meshes: two runs";
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    const Pixel overlap = p.instanced.Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(overlap[2], overlap[0] + 40) << "blue over red: " << int(overlap[0]) << ", " << int(overlap[2]);
    EXPECT_GT(overlap[0], 40) << "the red shows through";
}

INSTANTIATE_TEST_SUITE_P(Render, TranslucentOrder,
                         ::testing::Values(BlendOrder{"NearMadeFirst", true},
                                           BlendOrder{"FarMadeFirst", false}),
                         testsupport::CaseName());

// Wherever a coarser level of detail is chosen, each outline edge of the round mesh stays within
// about half a pixel of the true curve; each coarser level has fewer vertices, the coarsest under
// a quarter of the finest's.
struct RoundMesh {
    std::string name;
    PrimitiveMesh mesh;
};
void PrintTo(const RoundMesh& m, std::ostream* os) { *os << m.name; }

// How deep the edges around (rings) and along (meridians) the round surface dip below it, in
// mesh units (radius 0.5); straight edges (a capsule's or a cylinder's side, the caps) and the
// diagonals of the quads are left out.
float DeepestDip(PrimitiveMesh mesh, const MeshData& m) {
    float deepest = 0.0f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (std::size_t e = 0; e < 3; ++e) {
            const MeshVertex& a = m.vertices[m.indices[t + e]];
            const MeshVertex& b = m.vertices[m.indices[t + (e + 1) % 3]];
            const bool ring = std::fabs(a.position.y - b.position.y) < 1e-5f;
            const bool meridian =
                std::fabs(a.position.x * b.position.z - a.position.z * b.position.x) < 1e-6f &&
                a.position.x * b.position.x + a.position.z * b.position.z >= 0.0f;
            if (!ring && !meridian) continue;
            Vector3 centre{0, 0, 0};
            if (mesh == PrimitiveMesh::Capsule) {
                if ((a.position.y > 0.0f) != (b.position.y > 0.0f)) continue;  // the straight side
                centre.y = a.position.y > 0.0f ? 0.5f : -0.5f;
            } else if (mesh == PrimitiveMesh::Cylinder) {
                if (!ring || std::fabs(a.normal.y) > 0.5f) continue;  // the sides and the caps are flat
                centre.y = a.position.y;
            }
            deepest = std::max(deepest, 0.5f - glm::length((a.position + b.position) * 0.5f - centre));
        }
    return deepest;
}

class LevelsOfDetail : public ::testing::TestWithParam<RoundMesh> {};

TEST_P(LevelsOfDetail, KeepTheOutlineWithinHalfAPixelAndSaveVertices) {
    const PrimitiveMesh mesh = GetParam().mesh;
    std::array<MeshData, PrimitiveMeshes::detailLevels> levels;
    for (int d = 0; d < PrimitiveMeshes::detailLevels; ++d) levels[d] = PrimitiveMeshes::Build(mesh, d);
    for (int d = 1; d < PrimitiveMeshes::detailLevels; ++d)
        EXPECT_LT(levels[d].vertices.size(), levels[d - 1].vertices.size()) << "level " << d;
    EXPECT_LT(levels.back().vertices.size() * 4, levels.front().vertices.size()) << "the coarsest level";
    int coarser = 0;
    for (float pixels = 1.0f; pixels <= 400.0f; pixels *= 1.05f) {
        const int d = PrimitiveMeshes::DetailFor(pixels);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, PrimitiveMeshes::detailLevels);
        if (d == 0) continue;  // the full mesh, as it always was
        ++coarser;
        // A mesh of diameter 1 drawn `pixels` wide: one mesh unit is that many pixels.
        EXPECT_LE(DeepestDip(mesh, levels[d]) * pixels, 0.5f) << pixels << " pixels wide, level " << d;
    }
    EXPECT_GT(coarser, 0) << "no size gets a coarser level";
}

INSTANTIATE_TEST_SUITE_P(Render, LevelsOfDetail,
                         ::testing::Values(RoundMesh{"Sphere", PrimitiveMesh::Sphere},
                                           RoundMesh{"Capsule", PrimitiveMesh::Capsule},
                                           RoundMesh{"Cylinder", PrimitiveMesh::Cylinder}),
                         testsupport::CaseName());

// Back faces are culled on one winding for every mesh and level: each triangle's (b - a) x (c - a)
// points into the mesh, against its normals.
TEST(PrimitiveMeshWinding, EveryTriangleFacesOutwardTheSameWay) {
    for (int m = 0; m < PrimitiveMeshes::count; ++m)
        for (int d = 0; d < PrimitiveMeshes::detailLevels; ++d) {
            SCOPED_TRACE("mesh " + std::to_string(m) + ", level " + std::to_string(d));
            const MeshData data = PrimitiveMeshes::Build(static_cast<PrimitiveMesh>(m), d);
            int outward = 0, inward = 0;
            for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
                const MeshVertex &a = data.vertices[data.indices[t]], &b = data.vertices[data.indices[t + 1]],
                                 &c = data.vertices[data.indices[t + 2]];
                const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
                if (glm::dot(face, face) < 1e-12f) continue;  // the poles' slivers
                (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f ? inward : outward) += 1;
            }
            EXPECT_EQ(outward, 0);
            EXPECT_GT(inward, 0);
        }
}

}  // namespace

// The render components as content authors them: registered names, fields read from JSON,
// and the live lists the renderer draws from.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/ReadContext.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/WorldCanvas.h"

namespace {

using namespace platform;

// GoogleTest builds a new fixture for each test, so every test starts with its own engine.
class RenderData : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    Engine engine;
};

// Fills a component through the type registry, by the path that authored content takes. The target
// is handed over by address and the type looked up by name, and nothing here ties the two
// together: typeName must be the registered name of T.
template <class T>
void Read(T& target, const char* typeName, const char* json, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    // In a helper a fatal assertion leaves only the helper. The test itself runs on, with the
    // target's fields unread.
    ASSERT_NE(info, nullptr) << typeName;
    info->ReadFields(&target, nlohmann::json::parse(json), ctx);
}

TEST_F(RenderData, ContentSetsTheFieldsByName) {
    ReadContext ctx("test.json");
    LogCapture log;
    auto& o = SceneObject::Create("Grower");
    auto& body = o.AddComponent<SkinnedMeshRenderer>();
    Read(
        body, "SkinnedMeshRenderer",
        R"({"mesh": "Capsule", "color": [0.2, 0.8, 0.3], "emission": 0.1, "offset": [0, 1, 0], "size": [1, 0.5, 1]})",
        ctx);
    EXPECT_EQ(body.mesh, PrimitiveMesh::Capsule);
    EXPECT_FLOAT_EQ(body.color.g, 0.8f);
    // The JSON gives three colour numbers, so alpha must stay opaque rather than become 0.
    EXPECT_FLOAT_EQ(body.color.a, 1.0f);
    EXPECT_EQ(body.offset, Vector3(0, 1, 0));
    EXPECT_EQ(body.size, Vector3(1, 0.5f, 1));

    auto& light = o.AddComponent<Light>();
    Read(light, "Light", R"({"background": [0.1, 0.2, 0.3], "fogDensity": 0.02, "intensity": 1.2})", ctx);
    EXPECT_FLOAT_EQ(light.background.b, 0.3f);
    EXPECT_FLOAT_EQ(light.fogDensity, 0.02f);

    auto& anim = o.AddComponent<Animator>();
    Read(anim, "Animator", R"({"animation": "Recoil", "amplitude": 0.05, "period": 0.1, "speed": 2})", ctx);
    EXPECT_EQ(anim.animation, "Recoil");
    EXPECT_FLOAT_EQ(anim.period, 0.1f);

    auto& cam = o.AddComponent<Camera>();
    Read(cam, "Camera", R"({"fieldOfView": 50})", ctx);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 50.0f);

    // For these two only the registration is checked; no fields are read.
    EXPECT_NE(TypeRegistry::Find("ParticleBurst"), nullptr);
    EXPECT_NE(TypeRegistry::Find("WorldCanvas"), nullptr);
    // A field name or value that the reader did not accept would leave a line here.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(RenderData, UnknownMeshNameIsWarnedAndLeavesTheMesh) {
    ReadContext ctx("test.json");
    LogCapture log;
    auto& r = SceneObject::Create("R").AddComponent<MeshRenderer>();
    Read(r, "MeshRenderer", R"({"mesh": "Teapot"})", ctx);
    // Box is what a new MeshRenderer starts with, so the bad name changed nothing.
    EXPECT_EQ(r.mesh, PrimitiveMesh::Box);
    // The warning opens with the name given to the ReadContext, which tells an author which file
    // to look in.
    EXPECT_EQ(log.CountPrefix("test.json"), 1);
}

// The draw lists follow activation, including removal from the middle of the list.
TEST_F(RenderData, LiveListsFollowActivation) {
    auto& a = SceneObject::Create("A");
    auto& b = SceneObject::Create("B");
    auto& c = SceneObject::Create("C");
    // Kept in order of creation, so bursts[0] belongs to a and bursts[1] to b.
    ParticleBurst* bursts[] = {&a.AddComponent<ParticleBurst>(), &b.AddComponent<ParticleBurst>(),
                               &c.AddComponent<ParticleBurst>()};
    auto& wa = a.AddComponent<WorldCanvas>();
    auto& wb = b.AddComponent<WorldCanvas>();
    EXPECT_EQ(ParticleBurst::All().size(), 3u);
    EXPECT_EQ(WorldCanvas::All().size(), 2u);

    a.SetActive(false);
    ASSERT_EQ(ParticleBurst::All().size(), 2u);
    EXPECT_EQ(std::count(ParticleBurst::All().begin(), ParticleBurst::All().end(), bursts[0]), 0);
    // Compared as a whole list: wa must be gone and wb must remain, once.
    EXPECT_EQ(WorldCanvas::All(), std::vector<WorldCanvas*>{&wb});

    a.SetActive(true);  // a re-enabled burst starts over
    EXPECT_EQ(ParticleBurst::All().size(), 3u);
    EXPECT_FLOAT_EQ(bursts[0]->Age(), 0.0f);
    EXPECT_EQ(WorldCanvas::All().size(), 2u);
    (void)wa;

    SceneObject::Destroy(&b);
    // Destruction is checked after a tick.
    engine.Tick(0.02f);
    EXPECT_EQ(ParticleBurst::All().size(), 2u);
    // Compares addresses only; bursts[1] belonged to the destroyed object and must not be
    // dereferenced.
    for (ParticleBurst* p : ParticleBurst::All()) EXPECT_NE(p, bursts[1]);
}

}  // namespace

namespace {

// A burst's age is the game time since it started, whatever the frames were, and it is done
// once that reaches its duration; starting again (the pool handing it out anew) resets it.
TEST_F(RenderData, BurstAgeIsTheGameTimeSinceItStarted) {
    auto& o = SceneObject::Create("Spark");
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.duration = 0.25f;
    engine.Tick(0.1f);
    engine.Tick(0.05f);
    // 0.1 + 0.05 from two unequal frames, still short of the 0.25 duration.
    EXPECT_NEAR(burst.Age(), 0.15f, 1e-6f);
    EXPECT_FALSE(burst.Finished());
    engine.Tick(0.1f);
    // The third frame brings the sum to 0.25, and reaching the duration is enough.
    EXPECT_TRUE(burst.Finished());
    o.SetActive(false);
    // A whole second passes while the object is off. None of it may show in the age, which would
    // be 1.25 if the burst simply carried on.
    engine.Tick(1.0f);
    o.SetActive(true);
    EXPECT_FLOAT_EQ(burst.Age(), 0.0f);
    engine.Tick(0.02f);
    // Counting starts afresh from the moment of re-enabling, so one frame gives just that frame's
    // time.
    EXPECT_NEAR(burst.Age(), 0.02f, 1e-6f);
}

}  // namespace

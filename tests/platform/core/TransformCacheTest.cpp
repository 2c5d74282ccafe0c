// Cached world transforms: after any change anywhere in a hierarchy, every world value read
// from the cache equals (to the bit) the value composed afresh from the local values up the
// parent chain, versions move exactly for the transforms that moved, and listeners hear of
// every change they have not read yet.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// The world pose composed from the locals without any cache, the way every read was done
// before transforms cached anything.
struct Pose {
    glm::mat4 matrix;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Pose Compose(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                            glm::mat4_cast(t.LocalRotation()) * glm::scale(glm::mat4(1.0f), t.LocalScale());
    if (t.Parent() == nullptr) return {local, t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    const Pose p = Compose(*t.Parent());
    return {p.matrix * local, Vector3(p.matrix * glm::vec4(t.LocalPosition(), 1.0f)),
            glm::normalize(p.rotation * t.LocalRotation()), p.scale * t.LocalScale()};
}

// Root -> Arm -> Hand -> Finger, and a second root, Other (named by index below).
enum Node { Root, Arm, Hand, Finger, Other, NodeCount };
const char* const nodeNames[NodeCount] = {"Root", "Arm", "Hand", "Finger", "Other"};

struct Rig {
    std::array<SceneObject*, NodeCount> o{};
    Transform& operator[](Node n) const { return o[n]->Transform(); }
};

struct CacheCase {
    std::string name;
    std::function<void(Rig&)> change;
    std::vector<Node> moved;  // the transforms whose world pose the change moves
};

void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class TransformCacheTest : public ::testing::TestWithParam<CacheCase> {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        for (int i = 0; i < NodeCount; ++i) rig.o[i] = &SceneObject::Create(nodeNames[i]);
        rig[Arm].SetParent(&rig[Root], false);
        rig[Hand].SetParent(&rig[Arm], false);
        rig[Finger].SetParent(&rig[Hand], false);
        rig[Root].SetLocalPosition({1, 2, 3});
        rig[Root].SetLocalEulerAngles({0, 30, 0});
        rig[Arm].SetLocalPosition({0, 1, 2});
        rig[Arm].SetLocalScale({2, 2, 2});
        rig[Hand].SetLocalPosition({0.5f, 0, 1});
        rig[Hand].SetLocalEulerAngles({10, 0, 45});
        rig[Finger].SetLocalPosition({0, 0, 0.25f});
        rig[Other].SetLocalPosition({-4, 0, 7});
        rig[Other].SetLocalScale({1, 3, 1});
    }

    void ExpectFresh(const char* when) {
        for (int i = 0; i < NodeCount; ++i) {
            const Transform& t = rig[static_cast<Node>(i)];
            const Pose want = Compose(t);
            SCOPED_TRACE(std::string(when) + ", " + nodeNames[i]);
            EXPECT_EQ(t.LocalToWorldMatrix(), want.matrix);
            EXPECT_EQ(t.Position(), want.position);
            EXPECT_EQ(t.Rotation(), want.rotation);
            EXPECT_EQ(t.LossyScale(), want.scale);
            EXPECT_EQ(t.TransformPoint({1, 1, 1}), Vector3(want.matrix * glm::vec4(1, 1, 1, 1)));
        }
    }

    Engine engine;
    Rig rig;
};

TEST_P(TransformCacheTest, CachedWorldValuesMatchAFreshCompositionAndVersionsMoveWithThem) {
    ExpectFresh("before");  // every cache filled
    std::array<std::uint64_t, NodeCount> versions{};
    for (int i = 0; i < NodeCount; ++i) versions[i] = rig[static_cast<Node>(i)].Version();
    GetParam().change(rig);
    for (int i = 0; i < NodeCount; ++i) {
        const bool moved =
            std::find(GetParam().moved.begin(), GetParam().moved.end(), i) != GetParam().moved.end();
        EXPECT_EQ(rig[static_cast<Node>(i)].Version() != versions[i], moved) << nodeNames[i];
    }
    ExpectFresh("after");
    // Reading again changes nothing.
    for (int i = 0; i < NodeCount; ++i) versions[i] = rig[static_cast<Node>(i)].Version();
    ExpectFresh("read again");
    for (int i = 0; i < NodeCount; ++i)
        EXPECT_EQ(rig[static_cast<Node>(i)].Version(), versions[i]) << nodeNames[i];
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCacheTest,
    ::testing::Values(
        CacheCase{"RootMoves",
                  [](Rig& r) {
                      r[Root].SetPosition({5, 0, 0});
                  },
                  {Root, Arm, Hand, Finger}},
        CacheCase{"RootScales",
                  [](Rig& r) {
                      r[Root].SetLocalScale({1, 0.5f, 3});
                  },
                  {Root, Arm, Hand, Finger}},
        CacheCase{"MiddleRotates",
                  [](Rig& r) {
                      r[Arm].SetLocalEulerAngles({0, 0, 90});
                  },
                  {Arm, Hand, Finger}},
        CacheCase{"MiddleScalesTwice",
                  [](Rig& r) {
                      r[Arm].SetLocalScale({3, 1, 1});
                      r[Arm].SetLocalScale({0.5f, 0.5f, 4});  // the second change lands on a stale subtree
                  },
                  {Arm, Hand, Finger}},
        CacheCase{"LeafMoves",
                  [](Rig& r) {
                      r[Finger].SetLocalPosition({1, 1, 1});
                  },
                  {Finger}},
        CacheCase{"ParentAndChildBothChange",
                  [](Rig& r) {
                      r[Hand].SetLocalPosition({2, 2, 2});
                      r[Root].SetLocalEulerAngles({0, 0, 15});
                  },
                  {Root, Arm, Hand, Finger}},
        CacheCase{"SubtreeReparentedKeepingLocals",
                  [](Rig& r) { r[Hand].SetParent(&r[Other], false); },
                  {Hand, Finger}},
        CacheCase{"SubtreeReparentedKeepingWorldUnderScale",
                  [](Rig& r) { r[Hand].SetParent(&r[Other], true); },
                  {Hand, Finger}},
        CacheCase{"SubtreeReparentedUnderAStaleParent",
                  [](Rig& r) {
                      r[Other].SetLocalScale({2, 1, 2});  // not read before the move
                      r[Hand].SetParent(&r[Other], false);
                      r[Other].SetLocalPosition({0, 9, 0});
                  },
                  {Hand, Finger, Other}},
        CacheCase{"MadeRoot", [](Rig& r) { r[Arm].SetParent(nullptr, false); }, {Arm, Hand, Finger}},
        CacheCase{"WorldPoseSetUnderScaledParent",
                  [](Rig& r) {
                      r[Finger].SetPositionAndRotation({0, 0, 0}, math::Euler({0, 90, 0}));
                      r[Hand].Translate({0, 1, 0});
                  },
                  {Hand, Finger}},
        CacheCase{"OtherRootMoves",
                  [](Rig& r) {
                      r[Other].SetLocalPosition({0, 0, 0});
                  },
                  {Other}}),
    testsupport::CaseName());

TEST_F(TransformCacheTest, WorldSettersUnderAScaledRotatedParentLandWhereAsked) {
    // Setting world values goes through the cached inverse of the parent: it must be the
    // inverse of the parent's current pose, also right after the parent changed.
    rig[Hand].Position();
    rig[Arm].SetLocalScale({0.5f, 4, 1});
    rig[Finger].SetPosition({3, -2, 8});
    EXPECT_NEAR(glm::distance(rig[Finger].Position(), Vector3(3, -2, 8)), 0.0f, 1e-4f);
    rig[Arm].SetLocalEulerAngles({0, 45, 0});
    rig[Finger].SetPosition({-1, 0, 2});
    EXPECT_NEAR(glm::distance(rig[Finger].Position(), Vector3(-1, 0, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(
        glm::distance(rig[Hand].InverseTransformPoint(rig[Finger].Position()), rig[Finger].LocalPosition()),
        0.0f, 1e-4f);
}

TEST_F(TransformCacheTest, MovesWhoseChildrenWereNotReadStillReachThemOnceTheyAre) {
    // A parent moved again and again while nobody reads below it walks its children only once;
    // a child read in between, at any depth, or one that joined in between, must still see
    // every later move.
    ExpectFresh("before");
    for (int round = 0; round < 3; ++round) {
        rig[Root].SetLocalPosition({1.0f + round, 2, 3});
        rig[Root].SetLocalPosition({2.0f + round, 2, 3});  // children untouched since the last walk
        EXPECT_EQ(rig[Finger].Position(), Compose(rig[Finger]).position) << "round " << round;
        rig[Root].SetLocalEulerAngles({0, 10.0f * round, 0});
        rig[Arm].SetLocalEulerAngles({5.0f * round, 0, 0});
        EXPECT_EQ(rig[Hand].Rotation(), Compose(rig[Hand]).rotation) << "round " << round;
    }
    rig[Root].SetLocalPosition({0, 0, 1});
    rig[Other].SetParent(&rig[Arm], false);  // joins after the walk
    rig[Root].SetLocalPosition({0, 0, 2});
    ExpectFresh("after joining");
    rig[Arm].SetLocalScale({3, 1, 1});
    ExpectFresh("after the new sibling's parent moved");
}

TEST_F(TransformCacheTest, MatricesAskedForOnlyAfterLaterMovesStillMatchAFreshComposition) {
    // Positions are read without the matrices; a matrix is built when first asked for, from
    // the pose as of that read, whatever moved in between.
    for (Node n : {Finger, Other}) EXPECT_EQ(rig[n].Position(), Compose(rig[n]).position) << nodeNames[n];
    rig[Root].SetLocalEulerAngles({0, 0, 20});
    EXPECT_EQ(rig[Finger].Position(), Compose(rig[Finger]).position);
    rig[Arm].SetLocalPosition({1, 0, 0});
    EXPECT_EQ(rig[Hand].Rotation(), Compose(rig[Hand]).rotation);
    EXPECT_EQ(rig[Finger].LocalToWorldMatrix(), Compose(rig[Finger]).matrix);
    rig[Other].SetLocalScale({2, 2, 2});
    EXPECT_EQ(rig[Other].InverseTransformPoint({1, 2, 3}),
              Vector3(glm::inverse(Compose(rig[Other]).matrix) * glm::vec4(1, 2, 3, 1)));
    ExpectFresh("after the late reads");
}

struct CountingListener final : TransformListener {
    int calls = 0;
    void OnTransformChanged(Transform&) override { ++calls; }
};

TEST_F(TransformCacheTest, ListenersHearOfEveryChangeAfterTheirLastRead) {
    CountingListener onFinger, onOther;
    rig[Finger].AddListener(onFinger);
    rig[Other].AddListener(onOther);

    rig[Root].SetLocalPosition({0, 0, 0});
    EXPECT_EQ(onFinger.calls, 1) << "a change three levels up reaches the leaf";
    rig[Arm].SetLocalScale({1, 1, 1});
    EXPECT_EQ(onFinger.calls, 1) << "nothing read since the last report: no second report";
    rig[Finger].Version();
    rig[Hand].SetLocalEulerAngles({0, 0, 0});
    EXPECT_EQ(onFinger.calls, 2) << "read, then changed: reported again";

    rig[Finger].SetParent(&rig[Other], true);
    EXPECT_EQ(onFinger.calls, 3) << "re-parenting is a change";
    rig[Finger].Position();
    rig[Other].SetLocalScale({5, 5, 5});
    EXPECT_EQ(onFinger.calls, 4) << "the new parent's changes reach it";
    EXPECT_EQ(onOther.calls, 1);

    rig[Finger].RemoveListener(onFinger);
    rig[Finger].Position();
    rig[Finger].SetLocalPosition({1, 0, 0});
    EXPECT_EQ(onFinger.calls, 4) << "a listener that left hears nothing";
    rig[Other].RemoveListener(onOther);
}

// Several listeners on one transform (a body and its collider) hear of each change in the
// order they came, each once, also after the first of them left and one came back.
struct OrderedListener final : TransformListener {
    OrderedListener(std::vector<int>& h, int i) : heard(&h), id(i) {}
    std::vector<int>* heard;
    int id;
    void OnTransformChanged(Transform&) override { heard->push_back(id); }
};

TEST_F(TransformCacheTest, SeveralListenersHearInTheOrderTheyCameAsTheyComeAndGo) {
    std::vector<int> heard;
    OrderedListener a(heard, 1), b(heard, 2), c(heard, 3);
    Transform& t = rig[Finger];
    const auto change = [&] {
        heard.clear();
        t.Position();
        t.SetLocalPosition(t.LocalPosition() + Vector3(1, 0, 0));
        return heard;
    };
    t.AddListener(a);
    t.AddListener(b);
    t.AddListener(c);
    t.AddListener(b);  // already listening: still once
    EXPECT_EQ(change(), (std::vector<int>{1, 2, 3}));
    t.RemoveListener(a);
    EXPECT_EQ(change(), (std::vector<int>{2, 3}));
    t.AddListener(a);
    t.RemoveListener(c);
    EXPECT_EQ(change(), (std::vector<int>{2, 1}));
    t.RemoveListener(b);
    t.RemoveListener(b);  // gone already: nothing changes
    EXPECT_EQ(change(), (std::vector<int>{1}));
    t.RemoveListener(a);
    EXPECT_EQ(change(), (std::vector<int>{}));
}

// A holder keeps a transform's local position ahead of it (the physics step does so for its
// shots) and moves it there, telling the transform only when it was read since the last move.
// Every way of reading the pose sees the held value, setters hand their result to the holder,
// and a release leaves the last held value in the transform.
struct FakeHolder final : TransformHolder {
    Vector3 local{0};
    bool fresh = false;  // read since the last move
    int sets = 0;
    void PullHeld(Transform& t, bool recomputing) override {
        t.StoreHeld(local);
        if (recomputing) fresh = true;
    }
    void OnHeldSet(Transform&, const Vector3& localPosition) override {
        local = localPosition;
        ++sets;
    }
    void Move(Transform& t, Vector3 to) {
        local = to;
        if (fresh) {
            fresh = false;
            t.HeldPositionChanged();
        }
    }
};

TEST_F(TransformCacheTest, AHeldPositionIsWhatEveryReadSeesAndSettersHandItBack) {
    Transform& hand = rig[Hand];  // under Root and Arm, with Finger below
    FakeHolder holder;
    holder.local = hand.LocalPosition();
    hand.Hold(holder);
    CountingListener heard;
    hand.AddListener(heard);  // reads the pose
    EXPECT_TRUE(holder.fresh);

    holder.Move(hand, {3, -1, 2});
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(hand.LocalPosition(), Vector3(3, -1, 2));
    ExpectFresh("moved once, then read");
    holder.Move(hand, {4, 0, 0});
    holder.Move(hand, {5, 0, 0});
    EXPECT_EQ(heard.calls, 2) << "the second move came before any read";
    ExpectFresh("moved twice");
    EXPECT_EQ(rig[Finger].Position(), Compose(rig[Finger]).position) << "the child sees the held move";

    const Vector3 before = holder.local;
    hand.SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(holder.sets, 1);
    EXPECT_EQ(holder.local, before) << "a rotation leaves the held position as it was";
    hand.SetPosition({1, 1, 1});
    EXPECT_EQ(holder.local, hand.LocalPosition());
    EXPECT_EQ(hand.Position(), Compose(hand).position);
    hand.SetParent(&rig[Other], true);
    EXPECT_EQ(holder.local, hand.LocalPosition()) << "the local position that keeps the world one";
    ExpectFresh("re-parented while held");

    holder.Move(hand, {0, 2, 0});
    hand.Release(holder.local);
    holder.local = {9, 9, 9};
    EXPECT_FALSE(hand.Held());
    EXPECT_EQ(hand.LocalPosition(), Vector3(0, 2, 0)) << "released with the last held value";
    ExpectFresh("released");
    hand.RemoveListener(heard);
}

}  // namespace

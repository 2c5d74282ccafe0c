// Looking components up by type: the first component that is the asked-for type, in the
// order they were added, through base classes, sibling types, interfaces and multiple
// inheritance; answers follow adding and destroying components.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// A small tree of component types: Weapon <- Gun <- Rifle, Weapon <- Blade, and Shield
// outside it. Hittable is an interface no component type derives from first.
struct Hittable {
    // The virtual destructor makes the type polymorphic, which the dynamic_cast to const void* in
    // Lookup needs in order to compile.
    virtual ~Hittable() = default;
    int hits = 0;
};
class Weapon : public Component {};
class Gun : public Weapon {};
class Rifle final : public Gun {};
class Blade final : public Weapon {};
// Hittable is the second base here and the first in Target, so the lookups by interface cover both
// layouts.
class Shield final : public Component, public Hittable {};
// The component base second: its pointer must be adjusted on the way to the derived type.
class Target final : public Hittable, public Component {};

// Names the component types as plain values, so that a table row can list them. Hittable has no
// entry because it is not a component and cannot be added on its own.
enum class Kind { Weapon, Gun, Rifle, Blade, Shield, Target };
// Turns a Kind into the matching template call. The result is a reference to the Component base,
// which for a Target need not be where the object starts, so the caller casts to the complete
// object before keeping the address.
Component& Add(SceneObject& o, Kind k) {
    switch (k) {
        case Kind::Weapon:
            return o.AddComponent<Weapon>();
        case Kind::Gun:
            return o.AddComponent<Gun>();
        case Kind::Rifle:
            return o.AddComponent<Rifle>();
        case Kind::Blade:
            return o.AddComponent<Blade>();
        case Kind::Shield:
            return o.AddComponent<Shield>();
        case Kind::Target:
            return o.AddComponent<Target>();
    }
    // The enumerators all return above, so this is reached only by a value outside the enum; a
    // reference result has no null to return instead.
    throw std::logic_error("kind");
}

// What GetComponent<T> answers, as the address of the complete object (or nullptr).
enum class Ask { Weapon, Gun, Rifle, Blade, Shield, Target, Hittable, Component };
// Answers of different types become comparable as bare addresses. The component types convert
// directly, which counts on a Weapon or Gun base sharing the start of its object; the two cases
// that may point into the middle of an object cast first.
const void* Lookup(const SceneObject& o, Ask a) {
    switch (a) {
        case Ask::Weapon:
            return o.GetComponent<Weapon>();
        case Ask::Gun:
            return o.GetComponent<Gun>();
        case Ask::Rifle:
            return o.GetComponent<Rifle>();
        case Ask::Blade:
            return o.GetComponent<Blade>();
        case Ask::Shield:
            return o.GetComponent<Shield>();
        case Ask::Target:
            return o.GetComponent<Target>();
        // In a Shield the Hittable part comes after the Component base, so its own address would
        // not match the recorded one. The cast to const void* yields the start of the whole
        // object.
        case Ask::Hittable: {
            Hittable* h = o.GetComponent<Hittable>();
            return h != nullptr ? dynamic_cast<const void*>(h) : nullptr;
        }
        // Needed for Target, whose Component part is the second base: the row AnyComponent asks
        // for exactly that.
        case Ask::Component: {
            Component* c = o.GetComponent<Component>();
            return c != nullptr ? dynamic_cast<const void*>(c) : nullptr;
        }
    }
    return nullptr;
}

// One table row: components are added in the listed order, and expected points back into that
// list. For Shield, Rifle, Blade asked for Weapon it is 1, since a Shield is no Weapon and a Rifle
// is one through Gun.
struct LookupCase {
    std::string name;
    std::vector<Kind> components;
    Ask ask;
    int expected;  // index into components, -1 for none
};
// googletest finds this overload by argument-dependent lookup and shows the row's name when a case
// fails.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ComponentLookupTest : public ::testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    // googletest makes a new fixture object for each test, so no row sees components left by
    // another.
    Engine engine;
};

TEST_P(ComponentLookupTest, FindsTheFirstComponentOfTheAskedTypeOnEveryAsk) {
    const LookupCase& c = GetParam();
    // Two objects with the same components: answers are per object, never shared.
    SceneObject& first = SceneObject::Create("First");
    SceneObject& second = SceneObject::Create("Second");
    // Addresses are noted while adding and compared afterwards, so the test also relies on
    // components staying in place when more are added.
    std::vector<const void*> added[2];
    for (Kind k : c.components) {
        added[0].push_back(dynamic_cast<const void*>(&Add(first, k)));
        added[1].push_back(dynamic_cast<const void*>(&Add(second, k)));
    }
    for (int round = 0; round < 2; ++round) {  // the second round reads the kept answers
        // The sign is checked before indexing, so the -1 of a miss is never used as an index.
        EXPECT_EQ(Lookup(first, c.ask), c.expected < 0 ? nullptr : added[0][c.expected]) << "round " << round;
        EXPECT_EQ(Lookup(second, c.ask), c.expected < 0 ? nullptr : added[1][c.expected])
            << "round " << round;
    }
}

// The order of adding decides, not closeness of type: with Rifle before Gun, asking for Gun gives
// index 0 although index 1 is the exact type.
INSTANTIATE_TEST_SUITE_P(
    Types, ComponentLookupTest,
    ::testing::Values(
        LookupCase{"ExactType", {Kind::Blade, Kind::Gun}, Ask::Gun, 1},
        LookupCase{"BaseFindsTheFirstDerived", {Kind::Shield, Kind::Rifle, Kind::Blade}, Ask::Weapon, 1},
        LookupCase{"BaseBeforeDerivedWins", {Kind::Weapon, Kind::Rifle}, Ask::Gun, 1},
        LookupCase{"DerivedFirstWinsOverExactLater", {Kind::Rifle, Kind::Gun}, Ask::Gun, 0},
        LookupCase{"MiddleTypeFindsGrandchild", {Kind::Blade, Kind::Rifle}, Ask::Gun, 1},
        LookupCase{"SiblingIsNotFound", {Kind::Blade}, Ask::Gun, -1},
        LookupCase{"BaseIsNotTheDerived", {Kind::Weapon, Kind::Gun}, Ask::Rifle, -1},
        LookupCase{"NothingOnTheObject", {}, Ask::Weapon, -1},
        LookupCase{"AnyComponent", {Kind::Target, Kind::Gun}, Ask::Component, 0},
        LookupCase{"InterfaceThroughSecondBase", {Kind::Gun, Kind::Shield}, Ask::Hittable, 1},
        LookupCase{"InterfaceThroughFirstBase", {Kind::Target, Kind::Shield}, Ask::Hittable, 0},
        LookupCase{"ComponentAsSecondBase", {Kind::Shield, Kind::Target}, Ask::Target, 1}),
    testsupport::CaseName());

class ComponentLookupChangeTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    Engine engine;
};

// Each change is preceded by a lookup whose answer it makes outdated, so a kept answer that is not
// dropped shows up as a wrong pointer.
TEST_F(ComponentLookupChangeTest, AnswersFollowAddedAndDestroyedComponents) {
    SceneObject& o = SceneObject::Create("O");
    EXPECT_EQ(o.GetComponent<Weapon>(), nullptr);
    Blade& blade = o.AddComponent<Blade>();
    EXPECT_EQ(o.GetComponent<Weapon>(), &blade) << "a miss is not kept past an added component";
    Rifle& rifle = o.AddComponent<Rifle>();
    // The rifle is a Weapon too but was added later, so Weapon still gives the blade while Gun
    // skips it.
    EXPECT_EQ(o.GetComponent<Weapon>(), &blade);
    EXPECT_EQ(o.GetComponent<Gun>(), &rifle);

    SceneObject::Destroy(&blade);
    EXPECT_EQ(o.GetComponent<Weapon>(), &blade) << "destruction waits for the end of the frame";
    // The tick carries out the destruction. From here on the blade reference dangles, so the
    // remaining checks use only the rifle.
    engine.Tick(0.02f);
    EXPECT_EQ(o.GetComponent<Weapon>(), &rifle) << "the destroyed one is gone, the next one answers";
    EXPECT_EQ(o.GetComponent<Blade>(), nullptr);
    EXPECT_EQ(o.GetComponents<Weapon>(), std::vector<Weapon*>{&rifle});
}

// Records, while its object is torn down, which weapon the object still offers.
class Witness final : public Component {
public:
    // Must be set before the object is torn down, because calling an empty std::function throws.
    std::function<void()> onDestroy;
    void OnDestroy() override { onDestroy(); }
};

TEST_F(ComponentLookupChangeTest, ATornDownComponentIsNotFoundByLaterDestroySteps) {
    SceneObject& o = SceneObject::Create("O");
    o.AddComponent<Gun>();
    Witness& w = o.AddComponent<Witness>();
    ASSERT_NE(o.GetComponent<Gun>(), nullptr);  // an answer kept before the teardown
    bool looked = false;
    // The captured locals outlive the call: the tick below tears the witness down while the test
    // body is still running.
    w.onDestroy = [&] {
        looked = true;
        EXPECT_EQ(o.GetComponent<Gun>(), nullptr) << "the gun was torn down before the witness";
    };
    SceneObject::Destroy(&o);
    engine.Tick(0.02f);
    // Without this check a callback that never ran would leave its expectation untested and the
    // test would still pass.
    EXPECT_TRUE(looked);
}

TEST_F(ComponentLookupChangeTest, ManyLookupsReturnAllInOrderDownTheHierarchy) {
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& child = SceneObject::Create("Child");
    child.Transform().SetParent(&root.Transform());
    Blade& b = root.AddComponent<Blade>();
    root.AddComponent<Shield>();
    Rifle& r = child.AddComponent<Rifle>();
    Gun& g = child.AddComponent<Gun>();
    std::vector<Weapon*> all;
    // The object's own components come first, then the child's, each in the order of adding; the
    // Shield is left out because it is not a Weapon.
    root.GetComponentsInChildren<Weapon>(all);
    EXPECT_EQ(all, (std::vector<Weapon*>{&b, &r, &g}));
    // The root holds no Gun itself, so the search goes down and meets the rifle first. The next
    // line goes the other way, from a child without a Blade up to the root.
    EXPECT_EQ(root.GetComponentInChildren<Gun>(), &r);
    EXPECT_EQ(child.GetComponentInParent<Blade>(), &b);
    EXPECT_EQ(child.GetComponents<Gun>(), (std::vector<Gun*>{&r, &g}));
}

}  // namespace

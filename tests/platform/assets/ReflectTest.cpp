/*
 * Exercises the type registry: finding a type by name or by C++ type, calling its methods,
 * reaching its fields and filling its injection points. Field tests go through the descriptions
 * that a type's Reflect function supplies, then compare the result with the real members. The
 * injection test registers a local component and hands it a resolver that answers by type. The
 * last tests cover the naming rules of registration and a type linked in from a library.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetsFixture.h"

using namespace platform;

namespace {

class ReflectTest : public AssetsTest {};

TEST_F(ReflectTest, InvokesAMethodByName) {
    SceneObject& o = SceneObject::Create("O");
    Mover& m = o.AddComponent<Mover>();
    m._count = 5;
    EXPECT_TRUE(TypeRegistry::Invoke(m, "ResetCount"));
    EXPECT_EQ(m._count, 0);
    EXPECT_EQ(m._resets, 1);
    // An unknown method name gives false and does not throw, and the counter shows that nothing
    // was called.
    EXPECT_FALSE(TypeRegistry::Invoke(m, "NoSuchMethod"));
    EXPECT_EQ(m._resets, 1);
}

TEST_F(ReflectTest, FieldsGiveTypedAccessAndDescribeThemselves) {
    const TypeInfo* info = TypeRegistry::Find("Mover");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, TypeRegistry::Of<Mover>());
    const FieldInfo* speed = info->FindField("_speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->kind, FieldKind::Float);
    Mover m;
    *speed->Get<float>(&m) = 4.5f;
    EXPECT_FLOAT_EQ(m._speed, 4.5f);
    // Asking for a type other than the field's own gives null, so callers must test the pointer
    // before writing through it.
    EXPECT_EQ(speed->Get<int>(&m), nullptr);

    const FieldInfo* moods = info->FindField("_moods");
    EXPECT_EQ(moods->kind, FieldKind::Array);
    EXPECT_EQ(moods->elementKind, FieldKind::Enum);
    // For an array of enums, the names and values describe the element type.
    EXPECT_EQ(moods->enumValues, (std::vector<std::pair<std::string, long long>>{{"Calm", 0}, {"Angry", 1}}));
    const FieldInfo* waves = info->FindField("_waves");
    EXPECT_EQ(waves->elementKind, FieldKind::Struct);
    EXPECT_EQ(waves->nestedFields().size(), 2u);

    // Written values read back the same.
    m._mood = Mood::Angry;
    m._waves = {{1, 2.0f}};
    m._rot = math::Euler(0, 90, 0);
    const nlohmann::json written = info->WriteFields(&m);
    EXPECT_EQ(written["_mood"], "Angry");
    Mover copy;
    ReadContext ctx("copy");
    // The four reference fields are removed, so the round trip covers plain values only and can
    // expect no warnings.
    nlohmann::json plain = written;
    for (const char* ref : {"_target", "_tracker", "_trackerByName", "_visuals"}) plain.erase(ref);
    info->ReadFields(&copy, plain, ctx);
    EXPECT_EQ(ctx.WarningCount(), 0);
    EXPECT_FLOAT_EQ(copy._speed, 4.5f);
    EXPECT_EQ(copy._mood, Mood::Angry);
    EXPECT_EQ(copy._waves[0].hp, 1);
    // The angle is compared with a tolerance because the rotation is held as a quaternion and
    // converted back to degrees.
    EXPECT_NEAR(math::EulerAngles(copy._rot).y, 90.0f, 1e-3f);
}

struct Service {
    int id = 0;
};
struct Other {};
// Has one injected field for each kind of holder (shared_ptr, raw pointer and Ref) and a method
// that takes its dependencies as arguments. Reflect lists the method last, which makes it
// injects[3].
class Client final : public Component {
public:
    std::shared_ptr<Service> _shared;
    Service* _raw = nullptr;
    Ref<Tracker> _tracker;
    std::shared_ptr<Other> _other;
    std::shared_ptr<Service> _constructed;
    int _constructCalls = 0;
    static void Reflect(Fields<Client>& f) {
        f.Inject("_shared", &Client::_shared);
        f.Inject("_raw", &Client::_raw);
        f.Inject("_tracker", &Client::_tracker);
        f.Construct(&Client::Construct);
    }
    void Construct(std::shared_ptr<Service> s, Tracker* t) {
        _constructed = std::move(s);
        ++_constructCalls;
        EXPECT_EQ(t, _tracker.Get());  // fields are injected before Construct
    }
};

TEST_F(ReflectTest, InjectionPointsResolveAndAssignEveryHolderKind) {
    TypeRegistry::Register<Client>("Client");
    const TypeInfo* info = TypeRegistry::Of<Client>();
    ASSERT_TRUE(info->HasInjection());
    ASSERT_EQ(info->injects.size(), 4u);
    // The recorded name is that of the type pointed to, without the shared_ptr around it.
    EXPECT_EQ(info->injects[0].typeName, "(anonymous namespace)::Service");
    EXPECT_EQ(info->injects[3].kind, InjectInfo::Kind::Method);
    EXPECT_EQ(info->injects[3].dependencies.size(), 2u);

    SceneObject& o = SceneObject::Create("O");
    Tracker& tracker = o.AddComponent<Tracker>();
    Client& client = o.AddComponent<Client>();
    auto service = std::make_shared<Service>();
    std::vector<std::string> asked;
    // The resolver returns a type-erased shared_ptr, so the object behind it must really be of the
    // requested type; null means that the dependency is unknown.
    InjectResolver resolver = [&](std::type_index type, const std::string& name) -> std::shared_ptr<void> {
        asked.push_back(name);
        if (type == typeid(Service)) return service;
        // The aliasing constructor with an empty owner carries the tracker's address without
        // owning it, so releasing the result never deletes a component that belongs to its scene
        // object.
        if (type == typeid(Tracker)) return std::shared_ptr<void>(std::shared_ptr<void>(), &tracker);
        return nullptr;
    };
    EXPECT_TRUE(info->Inject(client, resolver));
    EXPECT_EQ(client._shared, service);
    EXPECT_EQ(client._raw, service.get());
    EXPECT_EQ(client._tracker.Get(), &tracker);
    EXPECT_EQ(client._constructed, service);
    EXPECT_EQ(client._constructCalls, 1);

    // An unresolved dependency: the method is not called and Inject reports it.
    service.reset();
    // The resolver captured service by reference, so after the reset it answers null for Service
    // while Tracker still resolves. One missing argument is enough to skip Construct.
    client._constructCalls = 0;
    EXPECT_FALSE(info->Inject(client, resolver));
    EXPECT_EQ(client._constructCalls, 0);
}

struct A {};
struct B {};

// Repeating the same type and name returns the same TypeInfo. A taken name given to another type
// throws, and so does a second name for a registered type.
TEST(TypeRegistryTest, RegistrationIsIdempotentButNamesAreUnique) {
    const TypeInfo& first = TypeRegistry::Register<A>("RegistryA");
    EXPECT_EQ(&TypeRegistry::Register<A>("RegistryA"), &first);
    EXPECT_THROW(TypeRegistry::Register<B>("RegistryA"), std::invalid_argument);
    EXPECT_THROW(TypeRegistry::Register<A>("RegistryA2"), std::invalid_argument);
    EXPECT_EQ(TypeRegistry::Find("RegistryB"), nullptr);
    EXPECT_EQ(TypeRegistry::CreateComponent("RegistryA"), nullptr);  // not a component
    auto made = TypeRegistry::CreateComponent("Tracker");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeName(), "Tracker");
}

}  // namespace

namespace {
TEST(TypeRegistryTest, TypesRegisteredInAWholeLinkedLibraryAreFound) {
    // The string is the only tie to that type here, so a null result points at the link settings
    // and not at the registry.
    EXPECT_NE(TypeRegistry::CreateComponent("RegisteredElsewhere"), nullptr);
}
}  // namespace

// The dependency-injection container, the reflection of injection points and the framework's
// own messages spell one type the same way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lite/antipattern/ServiceLocator.h"
#include "lite/utils/SaveSystemJson.h"
#include "lite/utils/ValueJson.h"  // a list of strings is stored in the general form
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"
#include "platform/di/DiContainer.h"
#include "tests/lite/utils/SaveStoreFixture.h"

namespace LiteTest {
// A template over the standard library's strings: where the raw demangled names differ most.
template <class T>
struct Crate {
    std::string label;
    bool operator==(const Crate&) const = default;
};
template <class T>
void to_json(nlohmann::json& j, const Crate<T>& c) {
    j = {{"label", c.label}};
}
template <class T>
void from_json(const nlohmann::json& j, Crate<T>& c) {
    j.at("label").get_to(c.label);
}
using Strings = Crate<std::vector<std::string>>;

class CrateUser final : public platform::Component {
public:
    std::shared_ptr<Strings> _crate;
    static void Reflect(platform::Fields<CrateUser>& f) { f.Inject("_crate", &CrateUser::_crate); }
};
}  // namespace LiteTest

namespace {

constexpr const char* spelled = "LiteTest::Crate<std::vector<std::string>>";

class TypeNameInMessagesTest : public SaveStoreFixture {
protected:
    platform::Engine engine;
};

TEST_F(TypeNameInMessagesTest, EveryModuleSpellsATypeAlike) {
    ASSERT_EQ(platform::ReadableTypeName<LiteTest::Strings>(), spelled);

    // Dependency injection: resolving what nothing binds.
    platform::DiContainer container;
    try {
        container.Resolve<LiteTest::Strings>();
        ADD_FAILURE() << "expected a ResolveError";
    } catch (const platform::ResolveError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("No binding for '") + spelled + "' in the container or its parents");
    }

    // Reflection: an injection point declared in Reflect, injected with nothing bound.
    platform::TypeRegistry::Register<LiteTest::CrateUser>("CrateUser");
    platform::SceneObject& object = platform::SceneObject::Create("User");
    container.Inject(object.AddComponent<LiteTest::CrateUser>());
    EXPECT_TRUE(log.Contains(std::string("Injecting 'CrateUser' on 'User': no binding for '") + spelled +
                                 "' in the container or its parents",
                             platform::LogLevel::Error));

    // The framework: the service registry and the save store.
    std::shared_ptr<LiteTest::Strings> service;
    EXPECT_FALSE(Ombrevale::Lite::AntiPattern::ServiceLocator::Instance().TryGetService(service));
    EXPECT_TRUE(
        log.Contains(std::string("Service of type ") + spelled + " not found!", platform::LogLevel::Warning));

    Write("SaveData", R"({"crate":"null"})");
    Ombrevale::Lite::Utils::SaveSystemJson store("SaveData", false);
    bool valid = false;
    store.InitSaveData(valid);
    EXPECT_EQ(store.GetValue<LiteTest::Strings>("crate"), LiteTest::Strings{});
    EXPECT_TRUE(log.Contains(std::string("OMBREVALE LITE: Trying to get value of type ") + spelled +
                                 " from save system. The saved value and default value was null",
                             platform::LogLevel::Warning));
}

}  // namespace

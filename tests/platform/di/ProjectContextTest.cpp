/*
 * Loads scenes from JSON text and checks that project-wide and per-scene bindings reach their
 * components in time. The project context's installers are run by hand before a scene loads; the
 * scene's installers are named in the "context" block of its text, and its container falls back to
 * the project's. Consumers then receive their injected field, the Construct call and OnCreate, in
 * that order, and record what they saw. The project installer binds whatever projectStore holds
 * when it runs, so the fixture fills that variable before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/SceneReader.h"
#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/di/Installer.h"
#include "platform/di/InstallerRegistry.h"
#include "platform/di/ProjectContext.h"
#include "platform/di/SceneContext.h"

namespace {

struct SaveStore {};
struct IContextLoader {
    virtual ~IContextLoader() = default;
};

class DiTestLoader final : public platform::Component, public IContextLoader {};

// Records what it received and when.
class DiTestConsumer final : public platform::Component {
public:
    // Names what the container supplies: a field that is set directly and a method whose
    // parameters are resolved from the bindings.
    static void Reflect(platform::Fields<DiTestConsumer>& f) {
        f.Inject("_store", &DiTestConsumer::_store);
        f.Construct(&DiTestConsumer::Construct);
    }
    void Construct(std::shared_ptr<SaveStore> store) {
        constructStore = store;
        // Read at the moment of the call, so the flag tells whether the field was filled before
        // Construct ran. Checking _store after loading could not show that order.
        fieldSetBeforeConstruct = _store != nullptr;
        ++constructCalls;
    }
    // True only when the field is set and Construct has run exactly once by now; a late or
    // repeated injection leaves it false.
    void OnCreate() override { injectedBeforeCreate = _store != nullptr && constructCalls == 1; }

    std::shared_ptr<SaveStore> _store;
    std::shared_ptr<SaveStore> constructStore;
    bool fieldSetBeforeConstruct = false;
    bool injectedBeforeCreate = false;
    int constructCalls = 0;
};

class DiTestLoaderUser final : public platform::Component {
public:
    static void Reflect(platform::Fields<DiTestLoaderUser>& f) {
        f.Inject("_loader", &DiTestLoaderUser::_loader);
    }
    // Stays null until injection, so a null after loading means the binding did not arrive.
    std::shared_ptr<IContextLoader> _loader;
};

// Kept at namespace scope because installers are registered by type and asked for by name, which
// leaves the fixture no way to pass them a value.
std::shared_ptr<SaveStore> projectStore;

class DiTestProjectInstaller final : public platform::Installer {
public:
    void InstallBindings(platform::DiContainer& c) override {
        c.Bind<SaveStore>().FromInstance(projectStore);
    }
};
class DiTestSceneInstaller final : public platform::Installer {
public:
    void InstallBindings(platform::DiContainer& c) override {
        // Binds the interface to a search and not to an object, so the scene decides which loader
        // is used.
        c.Bind<IContextLoader>().To<DiTestLoader>().FromComponentInHierarchy();
    }
};

}  // namespace

// Registered outside the anonymous namespace. The scene texts refer to components by these same
// names in their "type" entries.
GROWER_REGISTER_TYPE(DiTestLoader)
GROWER_REGISTER_TYPE(DiTestConsumer)
GROWER_REGISTER_TYPE(DiTestLoaderUser)

namespace {

// Two scenes: a boot scene with a consumer, and a main scene whose context finds a loader
// on an inactive object.
const char* const bootScene =
    R"({ "objects": [ { "id": 1, "name": "Boot", "components": [ { "type": "DiTestConsumer" } ] } ] })";
// The loader sits below the inactive "Holder", so the binding works only if the search includes
// inactive objects. It is also the last object in the text, which a test relies on to fetch it.
const char* const mainScene = R"({ "context": { "installers": ["DiTestSceneInstaller"] },
  "objects": [
    { "id": 1, "name": "Main", "components": [ { "type": "DiTestConsumer" }, { "type": "DiTestLoaderUser" } ] },
    { "id": 2, "name": "Holder", "active": false, "children": [
        { "id": 3, "name": "Loader", "components": [ { "type": "DiTestLoader" } ] } ] } ] })";

class ProjectContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The names given here are the ones used by Install and by the "installers" list of the
        // main scene.
        platform::InstallerRegistry::Register<DiTestProjectInstaller>("DiTestProjectInstaller");
        platform::InstallerRegistry::Register<DiTestSceneInstaller>("DiTestSceneInstaller");
        projectStore = std::make_shared<SaveStore>();
        engine.Scenes().SetSceneReader(
            [this](int index, platform::Scene& scene) {
                // The text is picked when a scene loads, and at() throws for an index other than 0
                // or 1. The second argument is a source name for the reader, for example "scene1".
                return platform::SceneReader::ReadText(texts.at(index), "scene" + std::to_string(index),
                                                       scene);
            },
            2);
    }
    // Drops the global reference so that one test's store does not carry over into the next.
    void TearDown() override { projectStore.reset(); }

    void Load(int index) {
        engine.Scenes().LoadScene(index);
        // One tick carries the load through, so callers can look at the components as soon as Load
        // returns.
        engine.Tick(0.02f);
    }
    template <class T>
    T* Find(const char* name) {
        // A missing object and a missing component both give null, so one ASSERT_NE in the caller
        // covers both.
        platform::SceneObject* o = platform::SceneObject::Find(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }

    platform::Engine engine;
    platform::LogCapture log;
    std::vector<std::string> texts{bootScene, mainScene};
};

TEST_F(ProjectContextTest, ProjectBindingReachesComponentsOfTwoScenesBeforeTheirCreation) {
    auto& project = platform::ProjectContext::Current();
    // Has to come before the first Load, because components are injected while their scene loads.
    project.Install({"DiTestProjectInstaller"});

    Load(0);
    auto* boot = Find<DiTestConsumer>("Boot");
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->_store, projectStore);
    EXPECT_EQ(boot->constructStore, projectStore);
    EXPECT_TRUE(boot->fieldSetBeforeConstruct);
    EXPECT_TRUE(boot->injectedBeforeCreate);

    // The project context is not installed again; its bindings serve the second scene as they did
    // the first.
    Load(1);
    auto* main = Find<DiTestConsumer>("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->_store, projectStore);
    EXPECT_TRUE(main->injectedBeforeCreate);
    EXPECT_EQ(main->constructCalls, 1);

    // The scene's own binding: the loader under an inactive parent.
    platform::Scene* scene = engine.Scenes().GetActiveScene();
    platform::SceneContext* ctx = platform::SceneContext::For(*scene);
    ASSERT_NE(ctx, nullptr);
    // Fetched by position, as the loader is the last object of the main scene's text.
    auto* loader = scene->Objects().back()->GetComponent<DiTestLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(Find<DiTestLoaderUser>("Main")->_loader.get(), static_cast<IContextLoader*>(loader));
    // The scene's container has no SaveStore of its own, so this answer comes from the project
    // container.
    EXPECT_EQ(ctx->Container().Resolve<SaveStore>(), projectStore);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(ProjectContextTest, MissingBindingIsLoggedAndTheSceneStillStarts) {
    platform::ProjectContext::Current();  // nothing installed
    Load(1);
    auto* main = Find<DiTestConsumer>("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->_store, nullptr);
    // Construct is skipped altogether when a dependency is missing; it does not run with a null
    // store.
    EXPECT_EQ(main->constructCalls, 0);
    // The message names the component type and its object, so the place can be found in a scene
    // with many components.
    EXPECT_TRUE(
        log.Contains("Injecting 'DiTestConsumer' on 'Main': no binding for '(anonymous "
                     "namespace)::SaveStore' in the container or its "
                     "parents",
                     platform::LogLevel::Error));
    // This component sits on the same object and still gets its loader, so one failed injection
    // does not stop the others.
    EXPECT_EQ(main->SceneObject().GetComponent<DiTestLoaderUser>()->_loader != nullptr, true);
}

TEST_F(ProjectContextTest, InstallRunsOnceAndUnknownInstallersAreLogged) {
    auto& project = platform::ProjectContext::Current();
    // The unknown name comes first on purpose: it is logged, and the installer after it still has
    // to run.
    project.Install({"NoSuchInstaller", "DiTestProjectInstaller"});
    // Ignored as a whole with a warning, even though the name is a valid one.
    project.Install({"DiTestProjectInstaller"});
    EXPECT_EQ(project.Container().Resolve<SaveStore>(), projectStore);
    EXPECT_TRUE(log.Contains("No installer is registered under the name 'NoSuchInstaller'",
                             platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("The project context is already installed; its installers run only once",
                             platform::LogLevel::Warning));
    // A second run of the installer would bind SaveStore twice and log this text, so its absence
    // shows the installer did not run again.
    EXPECT_FALSE(
        log.Contains("'(anonymous namespace)::SaveStore' is already bound in this container; the later "
                     "binding is ignored"));
}

TEST_F(ProjectContextTest, LaterObjectsAreInjectedFromTheirScene) {
    platform::ProjectContext::Current().Install({"DiTestProjectInstaller"});
    Load(1);

    // Instantiated from a template: injected before its creation steps.
    platform::SceneObject* made = platform::Templates::Instantiate(
        platform::TemplateRef(GROWER_FIXTURES_DIR "/platform/di/Consumer.json"));
    ASSERT_NE(made, nullptr);
    auto* fromTemplate = made->GetComponent<DiTestConsumer>();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_TRUE(fromTemplate->injectedBeforeCreate);
    EXPECT_NE(made->GetComponent<DiTestLoaderUser>()->_loader, nullptr);  // the scene's binding

    // Made in code: injected on request, children included.
    platform::SceneObject& parent = platform::SceneObject::Create("Parent");
    platform::SceneObject& child = platform::SceneObject::Create("Child");
    child.Transform().SetParent(&parent.Transform());
    auto& user = child.AddComponent<DiTestLoaderUser>();
    // The request names the parent while the component is on the child, so the field is filled
    // only if the children are walked.
    platform::SceneContext::InjectGameObject(parent);
    EXPECT_NE(user._loader, nullptr);
}

TEST_F(ProjectContextTest, SceneContextGoesWithItsScene) {
    platform::ProjectContext::Current().Install({"DiTestProjectInstaller"});
    Load(1);
    platform::Scene* first = engine.Scenes().GetActiveScene();
    ASSERT_NE(platform::SceneContext::For(*first), nullptr);
    // The boot scene takes the place of the main one, and first must not be used from here on.
    Load(0);
    platform::Scene* second = engine.Scenes().GetActiveScene();
    platform::SceneContext* ctx = platform::SceneContext::For(*second);
    // The boot text has no "context" block, yet its scene still gets a context.
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->Scene(), second);
    // IContextLoader was bound only by the main scene's installer. Finding it here would mean that
    // the old scene's bindings had leaked into the new container.
    EXPECT_FALSE(ctx->Container().HasBinding<IContextLoader>());
}

}  // namespace

#pragma once
// A small main scene for the match tests, built in code by the scene reader of build index 0:
// the input manager, a main camera, the "Projectile" and "Particle" pools, the player with
// its gun, muzzle, hit target and gun animator, the game manager with the test level list,
// and the views with the player's health bar, the indicator canvas shown with play, the
// crosshair request on the in-game view, the match counters with their texts (MatchStats,
// MatchHud) and the hurt feedback on the camera's view effects. Level templates are files under
// tests/fixtures/game/levels; pooled templates ("Projectile", "HitEffect") are built in code
// by the pool instantiator. Fields are set through their reflected declarations, as a scene
// file would set them.
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "game/BindUI.h"
#include "game/EnemyDirector.h"
#include "game/EnemyScript.h"
#include "game/GameManager.h"
#include "game/Healthbar.h"
#include "game/HurtFeedback.h"
#include "game/InputManager.h"
#include "game/LevelContext.h"
#include "game/LevelTarget.h"
#include "game/MatchHud.h"
#include "game/MatchStats.h"
#include "game/Player.h"
#include "game/Projectile.h"
#include "game/UserInterface.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/di/ProjectContext.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/pool/Pool.h"
#include "platform/pool/PoolRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/Crosshair.h"
#include "platform/render/ViewEffects.h"
#include "platform/targeting/HitTarget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/Authoring.h"
#include "tests/support/QuietAnalytics.h"
#include "tests/support/TempDir.h"

namespace match {

constexpr int ENEMY_LAYER = 9;

using testsupport::Author;
using testsupport::AuthorRef;
using testsupport::QuietAppsflyer;
using testsupport::QuietFacebook;
using testsupport::QuietGameAnalytics;
using testsupport::QuietTenjin;

// What the scene holds; change before Load().
struct SceneOptions {
    bool player = true;
    bool levelList = true;
    std::string levelListPath = "levels/LevelList.json";
    // A level placed in the main scene itself (tagged "LevelContext", one target).
    bool levelInScene = false;
    // With levelInScene: the level carries an enemy director whose script releases this
    // many enemies at the start (and no waves); -1 for no director.
    int directorEnemies = -1;
    // A solid box on the enemy layer in front of the camera, 30 units away.
    bool wall = false;
    int wallLayer = ENEMY_LAYER;
};

class MatchWorld {
    // First of the members: the folder outlives the engine, whose scenes still save the
    // preferences into it while they are torn down.
    testsupport::TempDir _dataDir{"match-test"};

public:
    MatchWorld() {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(_dataDir.String());
        platform::Application::SetAssetsPath(GROWER_FIXTURES_DIR "/game");
        platform::Templates::ClearCache();
        platform::DataAssets::ClearCache();
        platform::Prefs::Reload();
        platform::Prefs::DeleteAll();
        platform::Screen::SetSize(1080, 1920);
        platform::Random::InitState(7);
        platform::Layers::SetName(ENEMY_LAYER, "Enemy");
        // An initialised manager with consent: every event it accepts is published at once on
        // its streams, which the test follows.
        analytics = std::make_shared<Ombrevale::Analytics::AnalyticsManager>(
            std::make_shared<Ombrevale::Analytics::AnalyticsSettings>(),
            std::make_shared<QuietGameAnalytics>(), std::make_shared<QuietFacebook>(),
            std::make_shared<QuietTenjin>(), std::make_shared<QuietAppsflyer>());
        analytics->Initialize(true, "test-user");
        _subscriptions.push_back(analytics->GameStartedEvents().Subscribe(
            [this](const std::string& n) { _events.push_back("start " + n); }));
        _subscriptions.push_back(analytics->GameFinishedEvents().Subscribe(
            [this](const Ombrevale::Analytics::GameFinishedParameters& p) {
                _events.push_back((p.levelCompleted ? "win " : "fail ") + p.levelNumber +
                                  (p.score ? " with a score" : ""));
            }));
        engine.Service<platform::PoolRegistry>().SetInstantiator(
            [this](const platform::TemplateRef& t, platform::Transform& parent) {
                return MakePooled(t, parent);
            });
        engine.Scenes().SetSceneReader(
            [this](int, platform::Scene& scene) {
                ++sceneReads;
                BuildMain(scene);
                return true;
            },
            1);
        platform::ProjectContext::Current()
            .Container()
            .Bind<Ombrevale::Analytics::AnalyticsManager>()
            .FromInstance(analytics);
    }
    ~MatchWorld() {
        InputManager::inputActions.reset();
        for (const auto& d : _subscriptions) d.Dispose();
    }
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;

    // Loads the main scene and runs its first frame (creation steps, then first-frame steps).
    void Load() {
        engine.Scenes().LoadScene(0);
        Tick();  // read and activated at the end of this frame
        Tick();  // first frames
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(0.02f);
    }
    platform::InputSystem& Input() { return platform::InputSystem::Current(); }
    // A tap: press and release, each in its own frame.
    void Tap() {
        Input().QueuePress({540.0f, 960.0f});
        Tick();
        Input().QueueRelease();
        Tick();
    }

    GameManager& Manager() const { return *GameManager::Instance; }
    ::Player* Player() const { return Get<::Player>("Player"); }
    UserInterface* Ui() const { return Get<UserInterface>("UI"); }
    Healthbar* HealthBar() const { return Get<Healthbar>("PlayerBar"); }
    MatchStats* Stats() const { return Get<MatchStats>("UI"); }
    HurtFeedback* Hurt() const { return Get<HurtFeedback>("Main Camera"); }
    platform::ViewEffects* ViewEffects() const { return Get<platform::ViewEffects>("Main Camera"); }
    platform::Camera* Camera() const { return Get<platform::Camera>("Main Camera"); }
    // A text of the views by its object's name ("" when it is not in the scene).
    std::string TextOf(const std::string& name) const {
        const platform::Text* t = Get<platform::Text>(name);
        return t != nullptr ? t->text : std::string();
    }
    platform::Pool* ProjectilePool() const { return platform::Pool::Find("Projectile"); }
    platform::Pool* ParticlePool() const { return platform::Pool::Find("Particle"); }
    platform::SceneObject* Object(const std::string& name) const { return platform::SceneObject::Find(name); }
    // The root of the level in play (its name tells the template).
    std::string LevelName() const {
        LevelContext* level = Manager().CurrentLevel();
        return level != nullptr ? level->SceneObject().name : std::string();
    }
    // Every level target in the level in play, disabled one after another.
    void DisableTargets(std::initializer_list<const char*> names) {
        for (const char* n : names) Object(n)->SetActive(false);
    }
    // Events the analytics manager was given, as "start 1", "win 1", "fail 1".
    std::vector<std::string> Events() const { return _events; }
    void DealDamage(float amount) {
        platform::HitTarget* target = Object("Player")->GetComponent<platform::HitTarget>();
        target->ReceiveHit({{"Dmg", amount}}, platform::HitRecord{nullptr, target, 0.0f});
    }

    platform::Engine engine;
    SceneOptions options;
    std::shared_ptr<Ombrevale::Analytics::AnalyticsManager> analytics;
    int sceneReads = 0;
    int projectilesMade = 0;

private:
    template <class T>
    static T* Get(const std::string& name) {
        platform::SceneObject* o = platform::SceneObject::Find(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    static platform::SceneObject& Make(const std::string& name, platform::Scene& scene,
                                       platform::SceneObject* parent = nullptr) {
        platform::SceneObject& o = platform::SceneObject::CreateUnderConstruction(name, &scene);
        if (parent != nullptr) o.Transform().SetParent(&parent->Transform(), false);
        return o;
    }

    void BuildMain(platform::Scene& scene) {
        scene.name = "Main";
        Make("InputManager", scene).AddComponent<InputManager>();

        platform::SceneObject& camera = Make("Main Camera", scene);
        camera.tag = "MainCamera";
        camera.Transform().SetPosition({0.0f, 1.5f, -2.0f});
        camera.AddComponent<platform::Camera>();
        camera.AddComponent<platform::ViewEffects>();
        AuthorRef(camera.AddComponent<HurtFeedback>(), "_effects", camera);

        for (const char* name : {"Projectile", "Particle"}) {
            platform::SceneObject& p = Make(std::string(name) + " Pool", scene);
            p.AddComponent<platform::Pool>().SetPoolName(name);
        }

        if (options.player) {
            platform::SceneObject& player = Make("Player", scene);
            player.tag = "Player";
            platform::SceneObject& gun = Make("Gun", scene, &player);
            gun.Transform().SetLocalPosition({0.3f, 1.4f, 0.2f});
            platform::SceneObject& muzzle = Make("Muzzle", scene, &gun);
            muzzle.Transform().SetLocalPosition({0.0f, 0.0f, 0.5f});
            gun.AddComponent<platform::Animator>();
            player.AddComponent<platform::HitTarget>();
            ::Player& p = player.AddComponent<::Player>();
            AuthorRef(p, "_gun", gun);
            AuthorRef(p, "_gunProjectileSpawnTransform", muzzle);
            AuthorRef(p, "_targetable", player);
            AuthorRef(p, "_gunAnimator", gun);
            Author(p, "_gunLimitX", {-20, 15});
            Author(p, "_gunLimitY", {-30, 30});
            Author(p, "_projectileTemplate", "Projectile");
            Author(p, "_aimLayer", {"Enemy"});
        }

        if (options.levelInScene) {
            platform::SceneObject& level = Make("SceneLevel", scene);
            level.tag = "LevelContext";
            level.AddComponent<LevelContext>();
            Make("Scene Target", scene, &level).AddComponent<LevelTarget>();
            if (options.directorEnemies >= 0) {
                auto script = std::make_shared<EnemyScript>();
                script->startEnemyCount = 0;
                script->waveEnemyCount = {options.directorEnemies};
                script->waveInterval = 1000.0f;
                Make("Director", scene, &level).AddComponent<EnemyDirector>().SetScript(script);
            }
        }

        if (options.wall) {
            platform::SceneObject& wall = Make("Wall", scene);
            wall.layer = options.wallLayer;
            wall.Transform().SetPosition({0.0f, 1.5f, 28.0f});
            wall.AddComponent<platform::BoxCollider>().size = {20.0f, 20.0f, 1.0f};
        }

        platform::SceneObject& gm = Make("GameManager", scene);
        GameManager& manager = gm.AddComponent<GameManager>();
        if (options.levelList) Author(manager, "_levelList", options.levelListPath);

        platform::SceneObject& canvas = Make("UI", scene);
        UserInterface& ui = canvas.AddComponent<UserInterface>();
        const char* views[] = {"_startView", "_winView", "_loseView", "_inGameUI"};
        const char* names[] = {"StartView", "WinView", "LoseView", "InGameView"};
        platform::SceneObject* viewObjects[4] = {};
        for (int i = 0; i < 4; ++i) {
            viewObjects[i] = &Make(names[i], scene, &canvas);
            AuthorRef(ui, views[i], *viewObjects[i]);
        }
        viewObjects[3]->AddComponent<platform::Crosshair>();
        AuthorRef(ui, "_indicatorCanvas", Make("Indicators", scene));
        MatchStats& stats = canvas.AddComponent<MatchStats>();
        MatchHud& hud = canvas.AddComponent<MatchHud>();
        AuthorRef(hud, "_stats", canvas);
        auto text = [&](const char* name, platform::SceneObject& view) -> platform::SceneObject& {
            platform::SceneObject& o = Make(name, scene, &view);
            o.AddComponent<platform::Text>();
            return o;
        };
        Author(hud, "_levelTexts", {{{"ref", 1}, {"component", "Text"}}, {{"ref", 2}, {"component", "Text"}}},
               {&text("StartLevel", *viewObjects[0]), &text("HudLevel", *viewObjects[3])});
        AuthorRef(hud, "_progressText", text("Progress", *viewObjects[3]));
        Author(hud, "_resultTexts",
               {{{"ref", 1}, {"component", "Text"}}, {{"ref", 2}, {"component", "Text"}}},
               {&text("WinStats", *viewObjects[1]), &text("LoseStats", *viewObjects[2])});
        (void)stats;
        platform::SceneObject& bar = Make("PlayerBar", scene, &canvas);
        platform::Image& image = bar.AddComponent<platform::Image>();
        image.type = platform::ImageType::Filled;
        Healthbar& healthbar = bar.AddComponent<Healthbar>();
        AuthorRef(healthbar, "_barVisual", bar);
        BindUI& bind = canvas.AddComponent<BindUI>();
        AuthorRef(bind, "_ui", canvas);
        AuthorRef(bind, "_playerHealthBar", bar);
    }

    // Pooled templates built in code: "Projectile" (a trigger sphere on a moving body with
    // three looks) and "HitEffect" (an empty object).
    platform::SceneObject* MakePooled(const platform::TemplateRef& t, platform::Transform& parent) {
        platform::Scene& scene = *parent.SceneObject().Scene();
        platform::SceneObject& root = Make(t.path, scene);
        if (t.path == "Projectile") {
            ++projectilesMade;
            platform::Rigidbody& rb = root.AddComponent<platform::Rigidbody>();
            rb.useGravity = false;
            root.AddComponent<platform::SphereCollider>().isTrigger = true;
            root.GetComponent<platform::SphereCollider>()->radius = 0.1f;
            platform::SceneObject& visual = Make("Visual", scene, &root);
            std::vector<platform::SceneObject*> looks;
            for (const char* n : {"Look0", "Look1", "Look2"}) looks.push_back(&Make(n, scene, &visual));
            Projectile& p = root.AddComponent<Projectile>();
            AuthorRef(p, "_rb", root);
            AuthorRef(p, "_visualTransform", visual);
            Author(p, "_visuals", {{{"ref", 1}}, {{"ref", 2}}, {{"ref", 3}}}, looks);
            Author(p, "_hitVfxParticle", "HitEffect");
        }
        root.Transform().SetParent(&parent);
        root.SetActive(false);
        root.FinishConstruction();
        return &root;
    }

    std::vector<std::string> _events;
    std::vector<platform::rx::Disposable> _subscriptions;
};

}  // namespace match

/*
 * Gives enemy tests a running engine whose pools get their instances from code instead of template
 * files. The constructor sets the random seed, fills the shared enemy data, installs Make as the
 * builder and creates the pools. Spawn asks the enemy pool, which calls Make when it has no idle
 * instance to re-use; Hit then delivers contacts at once and Tick lets time pass. Values read
 * while an enemy is built, such as healthbarTemplate, must be set before the first Spawn.
 */
#pragma once
// A small arena for the enemy tests, built in code: the "Enemy", "Healthbar" and "Particle"
// pools, an enemy template (Grower, LevelTarget, emitter, agent, animator, a model child
// with blend shapes and a trigger sphere), a health-bar template with a filled image, a
// burst effect that returns by itself, and a Haptic over a recording device. Fields are set
// through their reflected declarations, as a scene or template file sets them.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/EnemyData.h"
#include "game/Grower.h"
#include "game/Haptic.h"
#include "game/Healthbar.h"
#include "game/LevelTarget.h"
#include "game/TimedDespawn.h"
#include "native/HapticManager.h"
#include "native/IHapticNative.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/pool/Pool.h"
#include "platform/pool/PoolRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/targeting/HitEventEmitter.h"
#include "platform/ui/Image.h"
#include "tests/support/Authoring.h"

namespace enemies {

using testsupport::Author;
using testsupport::AuthorRef;

// Records the impact pulses that reach the device.
class RecordingHaptics final : public Ombrevale::Native::IHapticNative {
public:
    // Answers yes, so a manager that asks first still passes its pulses on to be recorded.
    bool HapticSupported() const override { return true; }
    void HapticSelection() override {}
    void HapticNotification(Ombrevale::Native::HapticNotificationType) override {}
    // Keeps the order of arrival, so a test can compare the whole sequence.
    void HapticImpact(Ombrevale::Native::HapticImpactType type) override { impacts.push_back(type); }
    void HapticCancel() override {}
    std::vector<Ombrevale::Native::HapticImpactType> impacts;
};

class EnemyWorld {
public:
    // ENEMY and HEALTHBAR serve both as pool name and as template path. BURST is only a template
    // path; its instances live in the "Particle" pool.
    static constexpr const char* ENEMY = "Enemy";
    static constexpr const char* HEALTHBAR = "Healthbar";
    static constexpr const char* BURST = "Burst";

    EnemyWorld() {
        platform::Log::SetConsoleEnabled(false);
        // A fixed seed makes random points and choices repeat from run to run. A test that needs
        // another sequence seeds again.
        platform::Random::InitState(11);
        data = std::make_shared<EnemyData>();
        data->hitpoints = 4;
        data->endScale = 2.0f;
        data->attackInterval = 1.5f;
        // The builder keeps a pointer to this world, so the world must stay where it was
        // constructed.
        engine.Service<platform::PoolRegistry>().SetInstantiator(
            [this](const platform::TemplateRef& t, platform::Transform& parent) { return Make(t, parent); });
        for (const char* name : {"Enemy", "Healthbar", "Particle"}) {
            platform::SceneObject& o = platform::SceneObject::Create(std::string(name) + " Pool");
            o.AddComponent<platform::Pool>().SetPoolName(name);
        }
        platform::SceneObject& h = platform::SceneObject::Create("Haptic");
        haptic = &h.AddComponent<Haptic>();
        // Held both here and by the manager, so tests can read the recorded pulses directly.
        haptics = std::make_shared<RecordingHaptics>();
        haptic->SetHapticManager(std::make_shared<Ombrevale::Native::HapticManager>(true, haptics));
        platform::SceneObject& hitter = platform::SceneObject::Create("Projectile");
        projectile = &hitter.AddComponent<platform::SphereCollider>();
    }

    // The result of the lookup is dereferenced, so the named pool must exist: do not call this for
    // a pool a test has destroyed.
    platform::Pool& Pool(const char* name) const { return *platform::Pool::Find(name); }

    // One enemy from the "Enemy" pool, as the director spawns it.
    Grower& Spawn(platform::Vector3 at = {0, 0, 10}) {
        platform::SceneObject* o = Pool(ENEMY).Spawn(ENEMY, at, platform::Quaternion(1, 0, 0, 0));
        return *o->GetComponent<Grower>();
    }
    void Hit(Grower& g, int times = 1) {
        // The contact is delivered directly, without a physics step, so hit points and targets
        // have changed when Hit returns.
        for (int i = 0; i < times; ++i) g.SceneObject().SendTriggerContact(*projectile);
    }
    static platform::SceneObject& Model(const Grower& g) {
        return g.SceneObject().Transform().Find("Model")->SceneObject();
    }
    // Reads x alone and so stands for the whole scale only while the model is scaled evenly.
    static float Scale(const Grower& g) { return Model(g).Transform().LocalScale().x; }
    static platform::SkinnedMeshRenderer& Renderer(const Grower& g) {
        return *Model(g).GetComponent<platform::SkinnedMeshRenderer>();
    }
    static float Fill(const Healthbar& bar) { return bar.BarVisual()->FillAmount(); }
    // Time passed is dt times frames: Tick(0.02f, 20) advances 0.4 s.
    void Tick(float dt = 0.02f, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }

    platform::Engine engine;
    std::shared_ptr<EnemyData> data;
    std::shared_ptr<RecordingHaptics> haptics;
    Haptic* haptic = nullptr;
    platform::SphereCollider* projectile = nullptr;
    // Looked at only while an enemy is being built. One that comes back from the pool keeps what
    // it was built with.
    bool healthbarTemplate = true;
    // Counts enemies built, not spawned, so it stands still when the pool re-uses one.
    int enemiesMade = 0;

private:
    platform::SceneObject* Make(const platform::TemplateRef& t, platform::Transform& parent) {
        platform::Scene* scene = parent.SceneObject().Scene();
        platform::SceneObject& root = platform::SceneObject::CreateUnderConstruction(t.path, scene);
        if (t.path == ENEMY) {
            ++enemiesMade;
            // The child must be called "Model", because the helper of that name finds it by this
            // string.
            platform::SceneObject& model = platform::SceneObject::CreateUnderConstruction("Model", scene);
            model.Transform().SetParent(&root.Transform());
            model.AddComponent<platform::SkinnedMeshRenderer>();
            root.AddComponent<platform::SphereCollider>().isTrigger = true;
            root.AddComponent<LevelTarget>();
            root.AddComponent<platform::HitEventEmitter>();
            root.AddComponent<platform::NavMeshAgent>();
            root.AddComponent<platform::Animator>();
            Grower& g = root.AddComponent<Grower>();
            // Enemies share this one data object, so a test changes data before it spawns.
            g.SetData(data);
            // References are given as objects; the root appears several times because it carries
            // the emitter, the agent and the animator.
            AuthorRef(g, "_target", model);
            AuthorRef(g, "_fireController", root);
            AuthorRef(g, "_path", root);
            AuthorRef(g, "_animator", root);
            AuthorRef(g, "_renderer", model);
            if (healthbarTemplate) Author(g, "_healthbarTemplate", HEALTHBAR);
            Author(g, "_hpOffset", {0, 2, 0});
            Author(g, "_endVfx", BURST);
        } else if (t.path == HEALTHBAR) {
            auto& image = root.AddComponent<platform::Image>();
            AuthorRef(root.AddComponent<Healthbar>(), "_barVisual", root);
            (void)image;
        } else if (t.path == BURST) {
            // After 0.3 s the burst is over, so a test that wants it back in its pool has to run
            // longer than that.
            root.AddComponent<platform::ParticleBurst>().duration = 0.3f;
            root.AddComponent<TimedDespawn>();
        } else {
            // A misspelled template path stops the test here instead of giving it an empty object.
            throw std::logic_error("unknown template " + t.path);
        }
        root.Transform().SetParent(&parent);
        // Switched off before construction finishes, so the pool receives a complete but idle
        // object.
        root.SetActive(false);
        root.FinishConstruction();
        return &root;
    }
};

}  // namespace enemies

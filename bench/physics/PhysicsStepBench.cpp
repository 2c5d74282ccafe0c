// One physics step with 2,000 projectiles in flight and 300 trigger enemies, side by side:
//  - Engine: the engine's PhysicsWorld (projectiles are swept trigger spheres, kept out of
//    the broadphase);
//  - Naive: raw Bullet, every projectile a rigid body without contact response, enter events
//    read from the manifolds; projectiles and enemies in collision filter groups, so that
//    projectiles never pair with one another;
//  - RawRays: the competent raw-Bullet design: enemies alone in a collision world, each
//    projectile casts one ray along its step (a hit is an enter event).
// Projectiles stream from one muzzle into a cone and wrap back to the muzzle after 40 units,
// so both setups see the same dense traffic near the muzzle and the same enemy contacts.
// The wrap runs with the clock paused; only the step (and the enter events) is timed.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

constexpr float shotSpeed = 40.0f;
constexpr float wrapDistance = 40.0f;
constexpr float stepTime = 0.02f;
const Vector3 muzzle{0, 1, 0};
// Collision filter groups of the raw-Bullet baselines.
constexpr int enemyGroup = 1 << 6;
constexpr int projectileGroup = 1 << 7;

struct Shot {
    Vector3 dir;
    float dist;
};

struct Layout {
    std::vector<Shot> shots;
    std::vector<Vector3> enemies;
};

Layout MakeLayout(int projectiles, int enemies) {
    Layout l;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float cone = 1.0f;  // radians
    for (int i = 0; i < projectiles; ++i) {
        const float yaw = (u(rng) * 2 - 1) * cone, pitch = (u(rng) * 2 - 1) * cone * 0.3f;
        const Vector3 d{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        l.shots.push_back({d, u(rng) * wrapDistance});
    }
    for (int i = 0; i < enemies; ++i) {
        const float yaw = (u(rng) * 2 - 1) * cone, dist = 8.0f + u(rng) * (wrapDistance - 8.0f);
        l.enemies.push_back({std::sin(yaw) * dist, 1.0f, std::cos(yaw) * dist});
    }
    return l;
}

void EngineStep(benchmark::State& state) {
    const int projectiles = static_cast<int>(state.range(0)), enemies = static_cast<int>(state.range(1));
    Log::SetConsoleEnabled(false);
    Engine engine;
    Layout l = MakeLayout(projectiles, enemies);
    for (const Vector3& p : l.enemies) {
        SceneObject& o = SceneObject::Create("Enemy");
        o.Transform().SetPosition(p);
        o.AddComponent<Rigidbody>().isKinematic = true;
        auto& c = o.AddComponent<CapsuleCollider>();
        c.isTrigger = true;
        c.radius = 0.4f;
        c.height = 2.0f;
    }
    std::vector<Transform*> shots;
    for (const Shot& s : l.shots) {
        SceneObject& o = SceneObject::Create("Projectile");
        o.Transform().SetPosition(muzzle + s.dir * s.dist);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.SetVelocity(s.dir * shotSpeed);
        auto& c = o.AddComponent<SphereCollider>();
        c.isTrigger = true;
        c.radius = 0.1f;
        shots.push_back(&o.Transform());
    }
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    world.Step(stepTime);  // settle registration outside the clock
    for (auto _ : state) {
        world.Step(stepTime);
        state.PauseTiming();
        for (std::size_t i = 0; i < shots.size(); ++i) {
            l.shots[i].dist += shotSpeed * stepTime;
            if (l.shots[i].dist > wrapDistance) {
                l.shots[i].dist -= wrapDistance;
                shots[i]->SetPosition(muzzle + l.shots[i].dir * l.shots[i].dist);
            }
        }
        state.ResumeTiming();
    }
}

// Raw Bullet, the way one would set it up without the engine's sweeps.
void NaiveStep(benchmark::State& state) {
    const int projectiles = static_cast<int>(state.range(0)), enemies = static_cast<int>(state.range(1));
    Layout l = MakeLayout(projectiles, enemies);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, 0, 0));
    btCapsuleShape capsule(0.4f, 1.2f);
    btSphereShape sphere(0.1f);
    std::vector<std::unique_ptr<btCollisionObject>> enemyObjects;
    for (const Vector3& p : l.enemies) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&capsule);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(o.get(), enemyGroup, projectileGroup);
        enemyObjects.push_back(std::move(o));
    }
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Shot& s : l.shots) {
        btVector3 inertia;
        sphere.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
        const Vector3 p = muzzle + s.dir * s.dist;
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        auto b = std::make_unique<btRigidBody>(info);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        b->setActivationState(DISABLE_DEACTIVATION);
        b->setLinearVelocity(btVector3(s.dir.x, s.dir.y, s.dir.z) * shotSpeed);
        world.addRigidBody(b.get(), projectileGroup, enemyGroup);
        bodies.push_back(std::move(b));
    }
    std::vector<std::uint64_t> pairs, next;
    std::int64_t enters = 0;
    auto step = [&] {
        world.stepSimulation(stepTime, 0, stepTime);
        next.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() <= 0;
            if (!touching) continue;
            auto a = reinterpret_cast<std::uintptr_t>(m->getBody0()),
                 b = reinterpret_cast<std::uintptr_t>(m->getBody1());
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) ^ std::max(a, b);
            next.push_back(key);
            if (!std::binary_search(pairs.begin(), pairs.end(), key)) ++enters;
        }
        std::sort(next.begin(), next.end());
        pairs.swap(next);
    };
    step();
    for (auto _ : state) {
        step();
        state.PauseTiming();
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            l.shots[i].dist += shotSpeed * stepTime;
            if (l.shots[i].dist > wrapDistance) {
                l.shots[i].dist -= wrapDistance;
                const Vector3 p = muzzle + l.shots[i].dir * l.shots[i].dist;
                bodies[i]->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            }
        }
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(enters);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : enemyObjects) world.removeCollisionObject(o.get());
}

// Raw Bullet the way a careful hand would do it: no projectile bodies at all; the enemies
// sit in a collision world of their own and each projectile casts one ray per step.
void RawRayStep(benchmark::State& state) {
    const int projectiles = static_cast<int>(state.range(0)), enemies = static_cast<int>(state.range(1));
    Layout l = MakeLayout(projectiles, enemies);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCapsuleShape capsule(0.4f, 1.2f);
    std::vector<std::unique_ptr<btCollisionObject>> enemyObjects;
    for (const Vector3& p : l.enemies) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&capsule);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addCollisionObject(o.get(), enemyGroup, projectileGroup);
        enemyObjects.push_back(std::move(o));
    }
    world.updateAabbs();
    std::vector<const btCollisionObject*> touching(l.shots.size(), nullptr);
    std::int64_t enters = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < l.shots.size(); ++i) {
            const Vector3 a = muzzle + l.shots[i].dir * l.shots[i].dist;
            const Vector3 b = a + l.shots[i].dir * (shotSpeed * stepTime);
            btCollisionWorld::ClosestRayResultCallback cb(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z));
            cb.m_collisionFilterGroup = projectileGroup;
            cb.m_collisionFilterMask = enemyGroup;
            world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            if (cb.hasHit() && cb.m_collisionObject != touching[i]) ++enters;
            touching[i] = cb.hasHit() ? cb.m_collisionObject : nullptr;
        }
        state.PauseTiming();
        for (Shot& s : l.shots) {
            s.dist += shotSpeed * stepTime;
            if (s.dist > wrapDistance) s.dist -= wrapDistance;
        }
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(enters);
    for (auto& o : enemyObjects) world.removeCollisionObject(o.get());
}

}  // namespace

BENCHMARK(EngineStep)
    ->Args({2000, 300})
    ->Args({1000, 200})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(NaiveStep)
    ->Args({2000, 300})
    ->Args({1000, 200})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RawRayStep)
    ->Args({2000, 300})
    ->Args({1000, 200})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

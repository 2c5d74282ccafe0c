/*
 * Declares data assets and components that between them cover the kinds of field the loader has to
 * fill: numbers, text, enums, vectors, colours, structs, lists and references. A type lists its
 * loadable fields in a static Reflect, and members left out of it cannot be set from a file.
 * Tracker and Spawner also leave marks in Events(), through which tests follow the order of
 * lifecycle steps.
 */
#pragma once
// Small reflected types that the asset tests load from the fixture files.
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

// Lifecycle steps of every Tracker, in order ("<label>.create", "<label>.firstFrame").
std::vector<std::string>& Events();

enum class Mood { Calm, Angry };
// Gives the enum's values their text. Plain below has no such table although Mover reflects a
// field of it, so both kinds of enum are covered.
template <>
struct platform::EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};
enum class Plain { A, B, C };

// A plain struct nested in Mover, alone and in a list. An override that writes one of its keys
// leaves the other as it was.
struct Stats {
    int hp = 0;
    float speed = 0;
    static void Reflect(platform::Fields<Stats>& f) {
        f.Field("hp", &Stats::hp);
        f.Field("speed", &Stats::speed);
    }
};

class EnemyData : public platform::DataAsset {
public:
    int hitPoints = 0;
    float speed = 0;
    platform::Color tint;
    Mood mood = Mood::Calm;
    std::vector<std::string> tags;
    // Refers to another asset of the same type, so assets can form a chain.
    platform::AssetRef<EnemyData> next;
    static void Reflect(platform::Fields<EnemyData>& f);
};

class BossData final : public EnemyData {
public:
    int phases = 0;
    static void Reflect(platform::Fields<BossData>& f);
};

class Tracker : public platform::Component {
public:
    std::string _label;
    int _value = 0;
    static void Reflect(platform::Fields<Tracker>& f);
    void OnCreate() override;
    void OnFirstFrame() override;
};

// Adds no fields of its own; it exists as a second registered type that is also a Tracker.
class SecondTracker final : public Tracker {
public:
    static void Reflect(platform::Fields<SecondTracker>& f) { f.Inherit<Tracker>(); }
};

class Mover final : public platform::Component {
public:
    float _speed = 0;
    int _count = 0;
    double _precise = 0;
    bool _flag = false;
    std::string _label;
    Mood _mood = Mood::Calm;
    Plain _plain = Plain::A;
    platform::Vector2 _v2{0};
    platform::Vector3 _v3{0};
    platform::Vector4 _v4{0};
    platform::Quaternion _rot{1, 0, 0, 0};
    platform::Color _color;
    std::vector<platform::Color> _colors;
    platform::Ref<platform::SceneObject> _target;
    platform::Ref<Tracker> _tracker;
    platform::Ref<Tracker> _trackerByName;
    platform::TemplateRef _projectile;
    platform::AssetRef<EnemyData> _enemy;
    Stats _stats;
    std::vector<Stats> _waves;
    std::vector<platform::Ref<platform::SceneObject>> _visuals;
    std::vector<Mood> _moods;
    // Not reflected, so a file cannot set it; it counts the calls of ResetCount, which is
    // registered as a method.
    int _resets = 0;

    static void Reflect(platform::Fields<Mover>& f);
    void ResetCount() {
        _count = 0;
        ++_resets;
    }
};

// Instantiates its template in its first-frame step.
class Spawner final : public platform::Component {
public:
    platform::TemplateRef _template;
    // Stays null until the first-frame step has run, and after it if the template failed to load.
    platform::SceneObject* spawned = nullptr;
    static void Reflect(platform::Fields<Spawner>& f) { f.Field("_template", &Spawner::_template); }
    void OnFirstFrame() override;
};

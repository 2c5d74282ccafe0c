/*
 * Registers the fields of the test types under the names that fixture files use as keys, and
 * supplies the lifecycle steps that the tests observe. Trackers and Spawner append to one shared
 * event list, so the order of entries across objects tells which step ran inside which. The
 * registrations at the end let a file name a type by its text.
 */
#include "tests/platform/assets/TestTypes.h"

#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"

// The function-local static is built on first use and shared by the whole test program, so entries
// stay until someone clears them.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

void EnemyData::Reflect(platform::Fields<EnemyData>& f) {
    f.Field("hitPoints", &EnemyData::hitPoints);
    f.Field("speed", &EnemyData::speed);
    f.Field("tint", &EnemyData::tint);
    f.Field("mood", &EnemyData::mood);
    f.Field("tags", &EnemyData::tags);
    f.Field("next", &EnemyData::next);
}

void BossData::Reflect(platform::Fields<BossData>& f) {
    // Brings in the base's fields, so a BossData file may also set hitPoints, tags and the rest.
    f.Inherit<EnemyData>();
    f.Field("phases", &BossData::phases);
}

void Tracker::Reflect(platform::Fields<Tracker>& f) {
    f.Field("_label", &Tracker::_label);
    f.Field("_value", &Tracker::_value);
}
// The label is read when the step runs, so the event shows whether overrides were applied before
// it.
void Tracker::OnCreate() { Events().push_back(_label + ".create"); }
void Tracker::OnFirstFrame() { Events().push_back(_label + ".firstFrame"); }

void Mover::Reflect(platform::Fields<Mover>& f) {
    f.Field("_speed", &Mover::_speed);
    f.Field("_count", &Mover::_count);
    f.Field("_precise", &Mover::_precise);
    f.Field("_flag", &Mover::_flag);
    f.Field("_label", &Mover::_label);
    f.Field("_mood", &Mover::_mood);
    f.Field("_plain", &Mover::_plain);
    f.Field("_v2", &Mover::_v2);
    f.Field("_v3", &Mover::_v3);
    f.Field("_v4", &Mover::_v4);
    f.Field("_rot", &Mover::_rot);
    f.Field("_color", &Mover::_color);
    f.Field("_colors", &Mover::_colors);
    f.Field("_target", &Mover::_target);
    f.Field("_tracker", &Mover::_tracker);
    f.Field("_trackerByName", &Mover::_trackerByName);
    f.Field("_projectile", &Mover::_projectile);
    f.Field("_enemy", &Mover::_enemy);
    f.Field("_stats", &Mover::_stats);
    f.Field("_waves", &Mover::_waves);
    f.Field("_visuals", &Mover::_visuals);
    f.Field("_moods", &Mover::_moods);
    f.Method("ResetCount", &Mover::ResetCount);
}

void Spawner::OnFirstFrame() {
    Events().push_back("spawner.firstFrame.begin");
    // The result is null when the template cannot be loaded; the end mark is written either way.
    spawned = platform::Templates::Instantiate(_template, platform::Vector3(0, 0, 7),
                                               platform::Quaternion(1, 0, 0, 0));
    Events().push_back("spawner.firstFrame.end");
}

GROWER_REGISTER_TYPE(EnemyData);
GROWER_REGISTER_TYPE(BossData);
GROWER_REGISTER_TYPE(Tracker);
GROWER_REGISTER_TYPE(SecondTracker);
GROWER_REGISTER_TYPE(Mover);
GROWER_REGISTER_TYPE(Spawner);

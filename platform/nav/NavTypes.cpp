// Reflection and registration of the navigation components, so that levels can author them.
#include "platform/assets/TypeRegistry.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

namespace platform {

// These values build the mesh and also go into the key a baked file is checked against, so
// changing one makes a surface build instead of loading its file.
void NavMeshBuildSettings::Reflect(Fields<NavMeshBuildSettings>& f) {
    f.Field("cellSize", &NavMeshBuildSettings::cellSize);
    f.Field("cellHeight", &NavMeshBuildSettings::cellHeight);
    f.Field("agentRadius", &NavMeshBuildSettings::agentRadius);
    f.Field("agentHeight", &NavMeshBuildSettings::agentHeight);
    f.Field("agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb);
    f.Field("agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope);
}

void NavMeshSurface::Reflect(Fields<NavMeshSurface>& f) { f.Field("settings", &NavMeshSurface::_settings); }

// Both box kinds share these fields; they are in local space, and the object's transform is
// applied when the box is added to the builder.
void NavBox::Reflect(Fields<NavBox>& f) {
    f.Field("center", &NavBox::_center);
    f.Field("size", &NavBox::_size);
}
void NavGround::Reflect(Fields<NavGround>& f) { f.Inherit<NavBox>(); }
// No field marks a box as blocking: CollectGeometry tells by this type.
void NavMeshObstacleVolume::Reflect(Fields<NavMeshObstacleVolume>& f) { f.Inherit<NavBox>(); }

void NavMeshAgent::Reflect(Fields<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::_speed);
    f.Field("acceleration", &NavMeshAgent::_acceleration);
    // Arrival uses the larger of this and arrivalTolerance, so zero still lets an agent arrive.
    f.Field("stoppingDistance", &NavMeshAgent::_stoppingDistance);
    f.Field("radius", &NavMeshAgent::_radius);
    f.Field("height", &NavMeshAgent::_height);
    f.Field("updateRotation", &NavMeshAgent::_updateRotation);
    // Degrees per second: at 120, a 0.1 s frame turns the agent by at most 12 degrees.
    f.Field("angularSpeed", &NavMeshAgent::_angularSpeed);
    f.Field("avoidanceQuality", &NavMeshAgent::_avoidanceQuality);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::NavMeshSurface, "NavMeshSurface")
GROWER_REGISTER_TYPE_AS(platform::NavGround, "NavGround")
GROWER_REGISTER_TYPE_AS(platform::NavMeshObstacleVolume, "NavMeshObstacleVolume")
GROWER_REGISTER_TYPE_AS(platform::NavMeshAgent, "NavMeshAgent")

#pragma once
// The nav tests' level: a 20 x 20 floor (top at y = 0) with a wall across its middle, from
// x = -6 to 6 at z = 0, so that an agent going from z = -6 to z = 6 has to walk round one of
// its ends. The level is filled while inactive and then activated in one go, which is when its
// surface builds (or reads) its navmesh. Needs an engine.
#include "platform/core/SceneObject.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshSurface.h"

namespace navtest {

struct WalledFloor {
    platform::SceneObject* level = nullptr;
    platform::SceneObject* wall = nullptr;
    platform::NavMeshSurface* surface = nullptr;
};

inline WalledFloor BuildWalledFloor(bool withWall = true) {
    using platform::SceneObject;
    SceneObject& level = SceneObject::Create("Level");
    level.SetActive(false);
    SceneObject& floor = SceneObject::Create("Floor");
    floor.Transform().SetParent(&level.Transform());
    floor.Transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::NavGround>().SetSize({20, 1, 20});
    SceneObject& wall = SceneObject::Create("Wall");
    wall.Transform().SetParent(&level.Transform());
    wall.Transform().SetPosition({0, 1.5f, 0});
    wall.Transform().SetLocalScale({12, 3, 1});  // unit box, scaled
    wall.AddComponent<platform::NavMeshObstacleVolume>();
    wall.SetActive(withWall);
    platform::NavMeshSurface& surface = level.AddComponent<platform::NavMeshSurface>();
    level.SetActive(true);
    return {&level, &wall, &surface};
}

}  // namespace navtest

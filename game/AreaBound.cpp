/*
 * Picks random points in a rectangle spanned by the object's forward and right axes, and outlines
 * that rectangle while debug drawing is enabled. Both read the transform at each call, so they
 * follow an object that moves or turns.
 */
#include "game/AreaBound.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/DebugDraw.h"

GROWER_REGISTER_TYPE(AreaBound)

void AreaBound::Reflect(platform::Fields<AreaBound>& f) {
    f.Field("height", &AreaBound::height);
    f.Field("width", &AreaBound::width);
}

platform::Vector3 AreaBound::GenRandomPointOnArea() const {
    const platform::Transform& t = Transform();
    platform::Vector3 point = t.Position();
    const float u = platform::Random::Range(-1.0f, 1.0f);
    // Half the extent, as u spans both sides: height 4 and u 0.5 give 1 unit forward.
    point += u * (t.Forward() * (height * 0.5f));
    const float v = platform::Random::Range(-1.0f, 1.0f);
    point += v * (t.Right() * (width * 0.5f));
    return point;
}

void AreaBound::OnFrame() {
    if (!platform::DebugDraw::Enabled()) return;
    const platform::Transform& t = Transform();
    const platform::Vector3 c = t.Position();
    const platform::Vector3 w = t.Right() * (width * 0.5f);
    const platform::Vector3 h = t.Forward() * (height * 0.5f);
    const platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const platform::Vector3 corners[4] = {c - w - h, c + w - h, c + w + h, c - w + h};
    // Corners are in order around the edge; the remainder joins corner 3 back to 0.
    for (int i = 0; i < 4; ++i) platform::DebugDraw::Line(corners[i], corners[(i + 1) % 4], red);
}

#pragma once
// Exact overlap tests of a swept sphere (the capsule around the segment a..b) with the three
// collider shapes. Each returns whether they touch (distance <= 0 counts) and, in `t`, the
// parameter along the segment (0 at a, 1 at b) of the closest approach, used to order
// several contacts of one step along the path.
#include "platform/core/MathUtil.h"

namespace platform {

class SweepTest {
public:
    static bool Sphere(const Vector3& a, const Vector3& b, float radius, const Vector3& center,
                       float targetRadius, float& t);
    // Capsule target: the segment p..q with radius targetRadius.
    static bool Capsule(const Vector3& a, const Vector3& b, float radius, const Vector3& p, const Vector3& q,
                        float targetRadius, float& t);
    // Box target: centre, rotation and half extents.
    static bool Box(const Vector3& a, const Vector3& b, float radius, const Vector3& center,
                    const Quaternion& rotation, const Vector3& halfExtents, float& t);

    // Squared distances, exposed for tests.
    static float SegmentPointDistSq(const Vector3& a, const Vector3& b, const Vector3& p, float& t);
    static float SegmentSegmentDistSq(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                                      const Vector3& q2, float& s, float& t);
    // The segment a..b against the axis-aligned box [-h, h].
    static float SegmentBoxDistSq(const Vector3& a, const Vector3& b, const Vector3& h, float& t);
};

}  // namespace platform

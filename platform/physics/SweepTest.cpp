/*
 * Reduces each swept-sphere test to how close the segment a..b comes to the target's core: a
 * point, a segment or a box. The tests call the matching squared-distance helper and compare with
 * the squared radius (for spheres and capsules the sum of both radii), so no square root is needed
 * and exact touching counts. The helper also sets the parameter of the closest point, on a miss as
 * well as on a hit. Nothing is kept between calls.
 */
#include "platform/physics/SweepTest.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>

namespace platform {

float SweepTest::SegmentPointDistSq(const Vector3& a, const Vector3& b, const Vector3& p, float& t) {
    const Vector3 d = b - a;
    const float len2 = glm::dot(d, d);
    // A zero-length segment would divide by zero; it counts as the point a, with t = 0.
    t = len2 > 0.0f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    const Vector3 c = a + d * t - p;
    return glm::dot(c, c);
}

float SweepTest::SegmentSegmentDistSq(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                                      const Vector3& q2, float& s, float& t) {
    // Closest points of two segments (clamped line parameters, degenerate cases first).
    constexpr float eps = 1e-12f;
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
        return glm::dot(r, r);
    }
    if (a <= eps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments denom is about 0 and many pairs are equally close, so s starts
            // at 0 and t follows from it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is pinned to an end, s must be solved again for that end. For
            // (0,0,0)..(2,0,0) and (3,1,0)..(3,3,0), s clamps from 1.5 to 1, t comes out as -0.5
            // and becomes 0, s is again 1, and the result is 2.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vector3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

namespace {
float PointBoxDistSq(const Vector3& p, const Vector3& h) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // The signed overshoot past the nearer face, or 0 between the two faces, so a point inside
        // the box is at distance 0.
        const float o = p[i] > h[i] ? p[i] - h[i] : (p[i] < -h[i] ? p[i] + h[i] : 0.0f);
        d += o * o;
    }
    return d;
}
}  // namespace

float SweepTest::SegmentBoxDistSq(const Vector3& a, const Vector3& b, const Vector3& h, float& t) {
    // The squared distance to the box along the segment is a convex piecewise quadratic: split
    // the segment where it crosses a face plane and minimise each piece in closed form.
    const Vector3 d = b - a;
    // Room for the most there can be: both ends and two face planes on each of three axes.
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (float plane : {-h[i], h[i]}) {
            const float c = (plane - a[i]) / d[i];
            if (c > 0.0f && c < 1.0f) cuts[n++] = c;
        }
    }
    cuts[n++] = 1.0f;
    std::sort(cuts.begin(), cuts.begin() + n);

    float best = PointBoxDistSq(a, h);
    t = 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // No face plane is crossed within a piece, so its midpoint tells which faces the whole
        // piece lies beyond.
        const float mid = 0.5f * (t0 + t1);
        float qa = 0.0f, qb = 0.0f;  // f(t) = qa t^2 + qb t + const on this piece
        for (int i = 0; i < 3; ++i) {
            const float pm = a[i] + d[i] * mid;
            float plane;
            if (pm > h[i])
                plane = h[i];
            else if (pm < -h[i])
                plane = -h[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * (a[i] - plane);
        }
        float tm = qa > 0.0f ? std::clamp(-qb / (2.0f * qa), t0, t1) : t0;
        for (float cand : {tm, t1}) {
            const float v = PointBoxDistSq(a + d * cand, h);
            // Strictly less keeps the earliest of equal minima. Along x from -3 to 3 with half
            // extents of 1, the cuts are 0, 1/3, 2/3 and 1, and t stays at 1/3, where the segment
            // enters the box.
            if (v < best) {
                best = v;
                t = cand;
            }
        }
    }
    return best;
}

bool SweepTest::Sphere(const Vector3& a, const Vector3& b, float radius, const Vector3& center,
                       float targetRadius, float& t) {
    const float r = radius + targetRadius;
    return SegmentPointDistSq(a, b, center, t) <= r * r;
}

bool SweepTest::Capsule(const Vector3& a, const Vector3& b, float radius, const Vector3& p, const Vector3& q,
                        float targetRadius, float& t) {
    float s = 0.0f;
    const float r = radius + targetRadius;
    // The swept segment goes first, so its parameter lands in t; the one along the target is
    // dropped.
    return SegmentSegmentDistSq(a, b, p, q, t, s) <= r * r;
}

bool SweepTest::Box(const Vector3& a, const Vector3& b, float radius, const Vector3& center,
                    const Quaternion& rotation, const Vector3& halfExtents, float& t) {
    // The conjugate is the inverse only for a unit quaternion. Turning both ends into the box's
    // frame changes neither distances nor t.
    const Quaternion inv = glm::conjugate(rotation);
    return SegmentBoxDistSq(inv * (a - center), inv * (b - center), halfExtents, t) <= radius * radius;
}

}  // namespace platform

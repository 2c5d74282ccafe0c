/*
 * Collects lines while drawing is on and drops them otherwise.
 */
#include "platform/render/DebugDraw.h"

namespace platform {

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color) {
    if (_enabled) _lines.push_back({from, to, color});
}

}  // namespace platform

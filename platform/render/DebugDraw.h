#pragma once
// Development lines drawn for one frame (area outlines and the like). Collected only while
// debug drawing is on; the renderer draws and clears them each frame. No allocation once
// the buffer has grown to a frame's worth of lines.
#include <vector>

#include "platform/core/MathUtil.h"

namespace platform {

struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

class DebugDraw {
public:
    static void Line(const Vector3& from, const Vector3& to, const Color& color);
    static bool Enabled() { return _enabled; }
    static void SetEnabled(bool on) { _enabled = on; }
    static const std::vector<DebugLine>& Lines() { return _lines; }
    static void Clear() { _lines.clear(); }

private:
    static inline bool _enabled = false;
    static inline std::vector<DebugLine> _lines;
};

}  // namespace platform

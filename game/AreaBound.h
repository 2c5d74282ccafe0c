#pragma once
// A rectangle in the world where enemies appear or walk to: centred on its object's world
// position, `height` along the object's forward axis and `width` along its right axis.
// Every frame it outlines itself in red debug lines (seen only in development views).
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class AreaBound final : public platform::Component {
public:
    static void Reflect(platform::Fields<AreaBound>& f);

    // A uniformly random point of the rectangle, from the engine's shared generator: the
    // forward offset is drawn first, the right offset second. A tilted object gives points
    // off the horizontal plane.
    platform::Vector3 GenRandomPointOnArea() const;

    // Full extents along the object's forward and right axes, in world units.
    float height = 0.0f;
    float width = 0.0f;

private:
    void OnFrame() override;
};

#pragma once
// Turns its scene object every late frame so that its forward axis points away from the
// main camera (world up kept up): floating health bars read the right way round. Nothing
// happens without a main camera or while the object sits exactly on the camera.
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class FaceCamera final : public platform::Component {
public:
    static void Reflect(platform::Fields<FaceCamera>&);

private:
    void OnLateFrame() override;
};

#pragma once
// A perspective camera: vertical field of view in degrees, near and far clip planes, and the
// aspect of the screen (platform::Screen width / height).
//
// Screen points are pixels from the bottom-left corner, y up. ScreenPointToRay starts on the
// near plane and runs through the pixel; WorldToScreenPoint returns the pixel and, in z, the
// distance in front of the camera along its forward axis (negative behind it). The view and
// projection matrices are left-handed with +Z forward (clip depth -1..1), for the renderer.
//
// Camera::main() is the first live camera (in the order they were enabled) on an object
// tagged "MainCamera", or nullptr.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Its serialised fields (defined and registered by the render module).
    static void Reflect(Fields<Camera>& f);

    static Camera* Main();

    // Screen width / height (1 when the screen has no height).
    float Aspect() const;
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*>& Live();
};

}  // namespace platform

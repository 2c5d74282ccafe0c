#pragma once
// An animation state holder: named float parameters and an enabled flag.
//
// The renderer reads the parameters to pose what it draws (a gun's recoil, a grower's walk
// cycle); game code only sets them. A disabled animator holds its pose.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class Fields;

class Animator : public Component {
public:
    void SetFloat(const std::string& name, float value);
    // 0 for a parameter that was never set.
    float GetFloat(const std::string& name) const;

    // Seconds this animator has been enabled and playing (for procedural poses).
    float PlayTime() const { return _playTime; }
    void OnFrame() override;

    // The pose shown by procedural animations: a kind chosen in content. The renderer knows
    // "Recoil" (a kick back along the object's -Z and a spring forward, once per period) and
    // "Walk" (a bob up and a sway, with the float parameter "Offset" as phase, 0..1). Other
    // names (and an empty one) show the rest pose.
    std::string animation;
    float speed = 1.0f;
    // Size of the pose's movement in world units and the length of one cycle in seconds.
    float amplitude = 0.1f;
    float period = 0.15f;

    static void Reflect(Fields<Animator>& f);

private:
    std::vector<std::pair<std::string, float>> _params;
    float _playTime = 0.0f;
};

}  // namespace platform

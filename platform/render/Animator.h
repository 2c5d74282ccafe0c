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

class Animator : public Component {
public:
    void SetFloat(const std::string& name, float value);
    // 0 for a parameter that was never set.
    float GetFloat(const std::string& name) const;

    // Seconds this animator has been enabled and playing (for procedural poses).
    float playTime() const { return _playTime; }
    void OnFrame() override;

    // The pose shown by procedural animations: a kind chosen in content ("Recoil", "Walk").
    std::string animation;
    float speed = 1.0f;

private:
    std::vector<std::pair<std::string, float>> _params;
    float _playTime = 0.0f;
};

}  // namespace platform

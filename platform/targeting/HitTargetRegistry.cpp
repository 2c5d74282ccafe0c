/*
 * Keeps an unordered list of targets, each storing its own index, so that adding and removing need
 * no search.
 */
#include "platform/targeting/HitTargetRegistry.h"

#include "platform/targeting/HitTarget.h"

namespace platform {

void HitTargetRegistry::Add(HitTarget& target) {
    if (target._registryIndex >= 0) return;
    target._registryIndex = static_cast<int>(_targets.size());
    _targets.push_back(&target);
}

void HitTargetRegistry::Remove(HitTarget& target) {
    const int i = target._registryIndex;
    if (i < 0 || i >= static_cast<int>(_targets.size()) || _targets[i] != &target) return;
    HitTarget* last = _targets.back();
    // The last entry fills the gap: removing A from [A, B, C] leaves [C, B].
    _targets[i] = last;
    last->_registryIndex = i;
    _targets.pop_back();
    target._registryIndex = -1;
}

}  // namespace platform

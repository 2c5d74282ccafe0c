#pragma once
// The game's entry points for the haptic pulses of an enemy hit and an enemy death.
//
// The first Haptic created registers itself as the instance (until it is destroyed); the
// static OnHit and OnEnemyDeath forward to its injected HapticManager with the authored
// impact kinds. Without a live instance, or without a manager, a request is dropped. The
// pulses, their cooldown and the on/off switch are the manager's.
#include <memory>

#include "native/HapticManager.h"
#include "native/HapticTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class Haptic final : public platform::Component {
public:
    static void Reflect(platform::Fields<Haptic>& f);

    // The registered instance, or nullptr.
    static Haptic* Instance() { return _instance.Get(); }

    static void OnHit();
    static void OnEnemyDeath();

    void SetHapticManager(std::shared_ptr<Ombrevale::Native::HapticManager> manager) {
        _hapticManager = std::move(manager);
    }

private:
    void OnCreate() override;
    void OnDestroy() override;
    void Pulse(Ombrevale::Native::HapticImpactType type) const;

    static inline platform::Ref<Haptic> _instance;
    Ombrevale::Native::HapticImpactType _hitHaptic = Ombrevale::Native::HapticImpactType::Light;
    Ombrevale::Native::HapticImpactType _enemyDeathHaptic = Ombrevale::Native::HapticImpactType::Medium;
    std::shared_ptr<Ombrevale::Native::HapticManager> _hapticManager;
};

/*
 * Static calls reach one registered component, which hands its authored impact kind to the
 * manager.
 */
#include "game/Haptic.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(Haptic)

void Haptic::Reflect(platform::Fields<Haptic>& f) {
    f.Field("_hitHaptic", &Haptic::_hitHaptic);
    f.Field("_enemyDeathHaptic", &Haptic::_enemyDeathHaptic);
    f.Inject("_hapticManager", &Haptic::_hapticManager);
}

void Haptic::OnCreate() {
    // A registered instance that is no longer alive gives way to the newcomer; a live one keeps
    // its place.
    if (!_instance || !_instance->IsAlive()) _instance = this;
}

void Haptic::OnDestroy() {
    // A second Haptic that never registered must not clear the first one's registration.
    if (_instance.Get() == this) _instance.Reset();
}

void Haptic::Pulse(Ombrevale::Native::HapticImpactType type) const {
    if (_hapticManager) _hapticManager->HapticImpact(type);
}

void Haptic::OnHit() {
    if (Haptic* haptic = _instance.Get(); haptic != nullptr && haptic->IsAlive())
        haptic->Pulse(haptic->_hitHaptic);
}

void Haptic::OnEnemyDeath() {
    if (Haptic* haptic = _instance.Get(); haptic != nullptr && haptic->IsAlive())
        haptic->Pulse(haptic->_enemyDeathHaptic);
}

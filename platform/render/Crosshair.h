#pragma once
// Asks for the aiming crosshair at the screen centre. The renderer draws it while at least
// one Crosshair is live (its object active, the component enabled), so a scene shows it only
// where its authors put one: on the view of active play, say, which the start, win and lose
// views hide together with it. A scene without one shows no crosshair.
#include <vector>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class Fields;

class Crosshair final : public Component {
public:
    static void Reflect(Fields<Crosshair>& f);

    // Every live crosshair request (order not kept).
    static const std::vector<Crosshair*>& All();
    static bool Shown() { return !All().empty(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    int _index = -1;
};

}  // namespace platform

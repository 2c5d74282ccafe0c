#include "platform/render/Crosshair.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/render/LiveList.h"

namespace platform {

// Nothing to author: being live is the request.
void Crosshair::Reflect(Fields<Crosshair>&) {}

const std::vector<Crosshair*>& Crosshair::All() { return LiveList<Crosshair>::All(); }

void Crosshair::OnEnable() { LiveList<Crosshair>::Add(this, _index); }

void Crosshair::OnDisable() { LiveList<Crosshair>::Remove(this, _index); }

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Crosshair, "Crosshair")

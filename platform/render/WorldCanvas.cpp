/*
 * Lists the layout fields of world canvases for reflection and keeps the enabled canvases in a
 * list that GlRenderer walks each frame. The list holds the address of _index, so a canvas must
 * stay put in memory while enabled.
 */
#include "platform/render/WorldCanvas.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/render/LiveList.h"

GROWER_REGISTER_TYPE_AS(platform::WorldCanvas, "WorldCanvas")

namespace platform {

void WorldCanvas::Reflect(Fields<WorldCanvas>& f) {
    f.Field("pixelsPerUnit", &WorldCanvas::pixelsPerUnit);
    f.Field("referenceDistance", &WorldCanvas::referenceDistance);
    f.Field("maxPixelsPerUnit", &WorldCanvas::maxPixelsPerUnit);
    f.Field("topMargin", &WorldCanvas::topMargin);
    f.Field("alpha", &WorldCanvas::alpha);
}

const std::vector<WorldCanvas*>& WorldCanvas::All() { return LiveList<WorldCanvas>::All(); }

void WorldCanvas::OnEnable() { LiveList<WorldCanvas>::Add(this, _index); }

void WorldCanvas::OnDisable() { LiveList<WorldCanvas>::Remove(this, _index); }

}  // namespace platform

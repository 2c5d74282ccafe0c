#include "platform/render/WorldCanvas.h"

#include "platform/render/LiveList.h"

namespace platform {
const std::vector<WorldCanvas*>& WorldCanvas::All() { return LiveList<WorldCanvas>::All(); }

void WorldCanvas::OnEnable() {
    LiveList<WorldCanvas>::Add(this, _index);
}

void WorldCanvas::OnDisable() {
    LiveList<WorldCanvas>::Remove(this, _index);
}

}  // namespace platform

#include "platform/render/WorldCanvas.h"

namespace platform {
namespace {
std::vector<WorldCanvas*>& List() {
    static std::vector<WorldCanvas*> list;
    return list;
}
}  // namespace

const std::vector<WorldCanvas*>& WorldCanvas::All() { return List(); }

void WorldCanvas::OnEnable() {
    _index = static_cast<int>(List().size());
    List().push_back(this);
}

void WorldCanvas::OnDisable() {
    auto& list = List();
    if (_index < 0 || _index >= static_cast<int>(list.size()) || list[_index] != this) return;
    list[_index] = list.back();
    list[_index]->_index = _index;
    list.pop_back();
    _index = -1;
}

}  // namespace platform

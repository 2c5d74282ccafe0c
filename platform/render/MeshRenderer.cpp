#include "platform/render/MeshRenderer.h"

namespace platform {
namespace {
std::vector<MeshRenderer*>& List() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return List(); }

void MeshRenderer::OnEnable() {
    _index = static_cast<int>(List().size());
    List().push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& list = List();
    if (_index < 0 || _index >= static_cast<int>(list.size()) || list[_index] != this) return;
    // Swap-remove keeps this O(1); draw order does not matter for opaque meshes.
    list[_index] = list.back();
    static_cast<MeshRenderer*>(list[_index])->_index = _index;
    list.pop_back();
    _index = -1;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index >= 0 && index < BlendShapeCount) _weights[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return (index >= 0 && index < BlendShapeCount) ? _weights[index] : 0.0f;
}

std::string SkinnedMeshRenderer::GetBlendShapeName(int index) const {
    switch (index) {
        case 0: return "Swell";
        case 1: return "Lumps";
        default: return "";
    }
}

}  // namespace platform

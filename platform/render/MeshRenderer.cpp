/*
 * Lists the fields of mesh renderers for reflection and keeps the renderers that are switched on
 * in one shared draw list. OnEnable and OnDisable enter and remove the object through its own
 * _index, and the list holds that slot's address, so the object must not move in memory while
 * enabled. Skinned renderers inherit both calls and so stand in the same list.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/render/LiveList.h"

GROWER_REGISTER_TYPE_AS(platform::MeshRenderer, "MeshRenderer")
GROWER_REGISTER_TYPE_AS(platform::SkinnedMeshRenderer, "SkinnedMeshRenderer")

namespace platform {

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) {
    f.Field("mesh", &MeshRenderer::mesh);
    f.Field("color", &MeshRenderer::color);
    f.Field("emission", &MeshRenderer::emission);
    f.Field("offset", &MeshRenderer::offset);
    f.Field("size", &MeshRenderer::size);
}

// The blend-shape weights are not listed here: they are run-time state that starts at 0.
void SkinnedMeshRenderer::Reflect(Fields<SkinnedMeshRenderer>& f) { f.Inherit<MeshRenderer>(); }

const std::vector<MeshRenderer*>& MeshRenderer::All() { return LiveList<MeshRenderer>::All(); }

void MeshRenderer::OnEnable() { LiveList<MeshRenderer>::Add(this, _index); }

void MeshRenderer::OnDisable() { LiveList<MeshRenderer>::Remove(this, _index); }

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // An index other than 0 or 1 is ignored; the weight is stored unclamped.
    if (index >= 0 && index < blendShapeCount) _weights[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return (index >= 0 && index < blendShapeCount) ? _weights[index] : 0.0f;
}

std::string SkinnedMeshRenderer::GetBlendShapeName(int index) const {
    switch (index) {
        case 0:
            return "Swell";
        case 1:
            return "Lumps";
        default:
            return "";
    }
}

}  // namespace platform

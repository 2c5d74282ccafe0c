/*
 * Replays the recorded steps of a template to make a new instance. Build walks _steps once, in
 * order, creating objects and components and running again the field reads that depend on this
 * instance's own objects. Steps refer to earlier results by index, so the local vectors must grow
 * in the same order as _objects and _components. The open reads form a stack, and its top is the
 * innermost one.
 */
#include "platform/assets/PreparedTemplate.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/assets/ReadContext.h"
#include "platform/assets/TypeInfo.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// Setters are called only where the recorded value differs from a new object's, bit for
// bit (so that -0 and NaN still come through), as the reader calls them only for keys a
// file has.
template <class V>
bool Differs(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) != 0;
}

}  // namespace

SceneObject* PreparedTemplate::Build(Scene& scene, Transform* parent) const {
    std::vector<SceneObject*> objects;
    objects.reserve(_objects.size());
    std::vector<Component*> components;
    components.reserve(_components.size());
    std::vector<std::unique_ptr<ReadContext>> reads;
    for (const Step& step : _steps) {
        switch (step.kind) {
            case StepKind::Object: {
                const ObjectState& state = _objects[static_cast<std::size_t>(step.index)];
                SceneObject& o = SceneObject::CreateUnderConstruction("SceneObject", &scene);
                // A negative parent selects the caller's, which may be null. Any other value
                // indexes an object that an earlier step made, so a parent must be recorded before
                // its children.
                Transform* p =
                    state.parent < 0 ? parent : &objects[static_cast<std::size_t>(state.parent)]->Transform();
                if (p != nullptr) o.Transform().SetParent(p, false);
                o.name = state.name;
                o.tag = state.tag;
                o.layer = state.layer;
                if (o.ActiveSelf() != state.active) o.SetActive(state.active);
                Transform& t = o.Transform();
                if (Differs(t.LocalPosition(), state.position)) t.SetLocalPosition(state.position);
                if (Differs(t.LocalRotation(), state.rotation)) t.SetLocalRotation(state.rotation);
                if (Differs(t.LocalScale(), state.scale)) t.SetLocalScale(state.scale);
                objects.push_back(&o);
                break;
            }
            case StepKind::Component: {
                const ComponentState& state = _components[static_cast<std::size_t>(step.index)];
                Component& c = objects[static_cast<std::size_t>(state.object)]->AddComponent(
                    TypeRegistry::CreateComponent(*state.type));
                if (c.Enabled() != state.enabled) c.SetEnabled(state.enabled);
                void* object = state.type->ObjectOf(c);
                // Assign copies into the member through an untyped pointer, leaving the recorded
                // value unchanged for the next instance.
                for (const FieldValue& v : state.values)
                    v.field->assign(v.field->address(object), v.value.get());
                components.push_back(&c);
                break;
            }
            case StepKind::ReadField: {
                const ComponentState& state = _components[static_cast<std::size_t>(step.index)];
                void* object = state.type->ObjectOf(*components[static_cast<std::size_t>(step.index)]);
                // A reference deferred here waits in the innermost read, since the object it names
                // may come from a later step.
                step.field->Read(object, *step.value, *reads.back());
                break;
            }
            case StepKind::AddId:
                reads.back()->AddObject(step.id, *objects[static_cast<std::size_t>(step.index)]);
                break;
            case StepKind::BeginRead:
                // With false, DeferReference would warn and drop the reference instead of keeping
                // it.
                reads.push_back(
                    std::make_unique<ReadContext>(_files[static_cast<std::size_t>(step.index)], true));
                break;
            case StepKind::EndRead:
                reads.back()->ResolveReferences();
                reads.pop_back();
                break;
            case StepKind::EndBaseRead:
                reads.back()->ResolveReferences();
                // Ids that the outer read already holds keep their objects, because AdoptObjects
                // does not overwrite. Two reads must be open here: with one, size() - 2 would wrap
                // round.
                reads[reads.size() - 2]->AdoptObjects(*reads.back());
                reads.pop_back();
                break;
        }
    }
    // The first object made is the instance's root.
    return objects.empty() ? nullptr : objects.front();
}

}  // namespace platform

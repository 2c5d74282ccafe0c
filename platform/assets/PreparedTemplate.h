#pragma once
// A template in the form its later instances are built from: the objects, components and
// field values that one read of the file (its base and the templates it places included)
// produced, decoded once. Building from it makes the same objects in the same order as
// reading the file again, with the same names, tags, layers, activity, local poses,
// components, enabled flags and field values. Fields that refer to the template's own
// objects are read again from their JSON for each instance, so that they resolve to that
// instance's objects; every other field that the file sets gets a copy of the value the
// recorded read gave it.
//
// Made by TemplateRecorder from a read that logged nothing, so building from it logs
// nothing and cannot fail. It keeps the parsed files its reads point into.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace platform {

class Scene;
class SceneObject;
class Transform;
class TypeInfo;
struct FieldInfo;

class PreparedTemplate {
public:
    // A new instance under construction in `scene`, under `parent` (no creation step runs).
    SceneObject* Build(Scene& scene, Transform* parent) const;

    // How many template levels below its own file the recorded read went (bases and placed
    // templates); an instance made at a depth where that exceeds the limit is read instead.
    int NestedDepth() const { return _nestedDepth; }

private:
    friend class TemplateRecorder;

    struct ObjectState {
        int parent = -1;  // index of an earlier object; -1 for the parent given to Build
        std::string name;
        std::string tag;
        int layer = 0;
        bool active = true;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 scale{1.0f};
    };
    struct FieldValue {
        const FieldInfo* field = nullptr;
        std::shared_ptr<const void> value;
    };
    struct ComponentState {
        int object = 0;
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<FieldValue> values;
    };
    enum class StepKind {
        Object,       // make _objects[index]
        Component,    // add _components[index]
        ReadField,    // read `value` into `field` of component `index`, in the innermost read
        AddId,        // object `index` has `id` in the innermost read
        BeginRead,    // a read of the file _files[index] starts (its ids and references)
        EndRead,      // the innermost read resolves its references
        EndBaseRead,  // the same, and the read around it takes over its ids (a template's base)
    };
    struct Step {
        StepKind kind = StepKind::Object;
        int index = 0;
        std::int64_t id = 0;
        const FieldInfo* field = nullptr;
        const nlohmann::json* value = nullptr;
    };

    std::vector<ObjectState> _objects;
    std::vector<ComponentState> _components;
    std::vector<Step> _steps;
    std::vector<std::string> _files;
    std::vector<std::shared_ptr<const nlohmann::json>> _sources;
    int _nestedDepth = 0;
};

}  // namespace platform

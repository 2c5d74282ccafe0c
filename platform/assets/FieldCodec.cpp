/*
 * Moves values between JSON and reflected members for the codec templates, which call these
 * untemplated helpers. Reading an object matches its keys to field descriptions, and each matched
 * field runs its own codec, which may come back here for nested structs. Bad input becomes a
 * warning on the shared ReadContext, whose scopes supply the location. References are only parsed
 * during this pass; the component lookup serves the deferred step, once the objects exist.
 */
#include "platform/assets/FieldCodec.h"

#include <algorithm>
#include <cstring>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Layers.h"

namespace platform::detail {

// The loop follows the JSON's keys, not the field list, so a member the file omits keeps its
// current value and draws no warning.
void ReadObjectFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& value,
                      ReadContext& ctx, const std::string& typeName, std::initializer_list<const char*> skip,
                      const FieldReadObserver* observer) {
    if (!value.is_object()) {
        ctx.Warn("expected an object");
        return;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; })) continue;
        // Opened before the lookup so that the unknown-field warning also carries the key.
        ReadContext::Scope scope(ctx, key);
        auto f =
            std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
        if (f == fields.end()) {
            ctx.Warn("unknown field of " + typeName);
            continue;
        }
        // A codec that postpones a reference raises this count, even from inside a nested struct
        // or array, so comparing before and after detects it.
        const std::size_t deferred = ctx.DeferredCount();
        f->Read(object, it.value(), ctx);
        if (observer != nullptr) (*observer)(*f, it.value(), ctx.DeferredCount() != deferred);
    }
}

nlohmann::json WriteObjectFields(const std::vector<FieldInfo>& fields, const void* object) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : fields) out[f.name] = f.Write(object);
    return out;
}

bool ReadFloats(const nlohmann::json& j, ReadContext& ctx, float* out, std::size_t minCount,
                std::size_t maxCount, const char* expected) {
    // Everything is checked before the first write, so a failure leaves `out` untouched. On
    // success only the given elements are written: a colour [1, 0, 0] keeps the caller's preset
    // alpha of 1. `out` must have room for maxCount floats.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount ||
        !std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
        ctx.Warn(expected);
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
    return true;
}

void ReadPath(const nlohmann::json& j, ReadContext& ctx, std::string& path, const char* expected) {
    if (j.is_null())
        path.clear();
    else if (j.is_string())
        path = j.get<std::string>();
    else
        ctx.Warn(expected);
}

bool ReadRefSpec(const nlohmann::json& j, ReadContext& ctx, std::int64_t& id, std::string& component,
                 bool& isNull) {
    // Null counts as success, letting ReadRef clear the member, whereas a false return makes it
    // keep the old reference.
    isNull = false;
    if (j.is_null()) {
        isNull = true;
        return true;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) {
        ctx.Warn("expected a reference {\"ref\": id}");
        return false;
    }
    // Extra keys only warn; the reference is still used.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component") {
            ReadContext::Scope s(ctx, it.key());
            ctx.Warn("unknown key of a reference");
        }
    id = j["ref"].get<std::int64_t>();
    component.clear();
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            ReadContext::Scope s(ctx, "component");
            ctx.Warn("expected a component type name");
            return false;
        }
        component = j["component"].get<std::string>();
    }
    return true;
}

nlohmann::json WriteObjectRef(const SceneObject* o) {
    if (o == nullptr) return nullptr;
    return nlohmann::json{{"ref", o->name}};
}

Component* FindComponentForRef(SceneObject& o, const std::string& typeName, bool (*accept)(Component*)) {
    for (const auto& c : o.Components()) {
        if (!typeName.empty()) {
            // Components added in code carry no type name; their registered one counts.
            const TypeInfo* info = c->TypeName().empty() ? TypeRegistry::Of(*c) : nullptr;
            if ((info != nullptr ? info->name : c->TypeName()) != typeName) continue;
        }
        // A component that `accept` rejects does not end the search, so a later one can still
        // match.
        if (accept(c.get())) return c.get();
    }
    return nullptr;
}

}  // namespace platform::detail

namespace platform {

void FieldCodec<LayerMask>::Read(LayerMask& m, const nlohmann::json& j, ReadContext& ctx) {
    // The second test admits non-negative numbers stored as signed, as JSON values built in code
    // can be.
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
        m.value = static_cast<std::uint32_t>(j.get<std::uint64_t>());
        return;
    }
    if (!j.is_array()) {
        ctx.Warn("expected a list of layer names");
        return;
    }
    // Collected locally, so the member changes once, at the end. Unknown names are skipped and the
    // rest count: layers 3 and 5 give 8 | 32 = 40, and an empty list gives 0.
    std::uint32_t mask = 0;
    for (const auto& name : j) {
        const int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            ctx.Warn("unknown layer " + JsonLimits::Cut(name.dump()));
            continue;
        }
        mask |= 1u << layer;
    }
    m.value = mask;
}

nlohmann::json FieldCodec<LayerMask>::Write(const LayerMask& m) {
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < Layers::count; ++i)
        if (m.Contains(i)) {
            const std::string n = Layers::LayerToName(i);
            // One unnamed layer turns the whole result into a number, since a list of names would
            // drop that layer.
            if (n.empty()) return m.value;  // an unnamed layer: keep the number
            names.push_back(n);
        }
    return names;
}

}  // namespace platform

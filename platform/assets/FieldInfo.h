#pragma once
// Descriptions of a reflected type's members, built once by its static Reflect:
//  - FieldInfo: one serialised field (read from JSON, written to JSON, typed access by
//    name, and a description of its kind);
//  - MethodInfo: a method without arguments that a button may call by name;
//  - InjectInfo: a dependency-injection point (a field or a Construct method). This module
//    only records them; the DI module supplies the resolver that finds the instances.
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class ReadContext;

enum class FieldKind {
    Int,
    Float,
    Double,
    Bool,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    LayerMask,     // a set of layers
    ObjectRef,     // Ref<SceneObject>
    ComponentRef,  // Ref<C> for a component type C
    TemplateRef,
    AssetRef,  // AssetRef<T> for a data asset type T
    Struct,    // a plain struct with a static Reflect
    Array      // std::vector of any of these
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    // For arrays: the kind of the elements (innermost for nested arrays).
    FieldKind elementKind = FieldKind::Int;
    // The member's C++ type (std::vector<float>, Ref<Rigidbody> ...).
    std::type_index type = typeid(void);
    // For enums (and arrays of enums): registered names with their values.
    std::vector<std::pair<std::string, long long>> enumValues;
    // For structs and arrays of structs: the nested fields.
    std::function<const std::vector<FieldInfo>&()> nestedFields;

    // The member inside an object of the reflected type.
    std::function<void*(void* object)> address;
    // Reads a JSON value into the member (at `member`); wrong kinds are logged through the
    // context and leave the member as it was.
    std::function<void(void* member, const nlohmann::json& value, ReadContext& ctx)> read;
    // The member as JSON. References cannot be written as the ids files use: they are
    // written as {"ref": "<object name>"}, which does not read back.
    std::function<nlohmann::json(const void* member)> write;
    // A copy of the member's value, and assigning such a copy to a member (prepared templates
    // copy decoded values instead of reading them again). Empty for members that cannot be
    // copied; those are always read.
    std::function<std::shared_ptr<const void>(const void* member)> copy;
    std::function<void(void* member, const void* value)> assign;

    // Typed access: the member when its type is exactly M, else nullptr.
    template <class M>
    M* Get(void* object) const {
        return type == std::type_index(typeid(M)) ? static_cast<M*>(address(object)) : nullptr;
    }
    void Read(void* object, const nlohmann::json& value, ReadContext& ctx) const {
        read(address(object), value, ctx);
    }
    nlohmann::json Write(const void* object) const { return write(address(const_cast<void*>(object))); }
};

struct MethodInfo {
    std::string name;
    std::function<void(void* object)> call;
};

// Returns the instance bound for a type, or nullptr when none is bound (the DI module then
// reports the error). The pointer must point at an object of exactly the requested type
// (for an interface: the interface subobject, e.g. static_pointer_cast<void>(shared_ptr<IFoo>)).
// A component is returned as a non-owning shared_ptr.
using InjectResolver =
    std::function<std::shared_ptr<void>(std::type_index type, const std::string& typeName)>;

struct InjectDependency {
    std::type_index type = typeid(void);
    std::string typeName;  // readable C++ name, e.g. "Ombrevale::Analytics::AnalyticsManager"
};

struct InjectInfo {
    enum class Kind { Field, Method };
    Kind kind = Kind::Field;
    // The field's or method's name ("_analyticsManager", "Construct").
    std::string name;
    // The readable type of a field; of the first parameter of a method (empty without
    // parameters).
    std::string typeName;
    // Every dependency: one for a field, one per parameter for a method.
    std::vector<InjectDependency> dependencies;
    // Resolves and assigns (a field) or resolves and calls (a method). Returns false, leaving
    // the field unset or the method uncalled, when some dependency resolved to nullptr.
    std::function<bool(void* object, const InjectResolver& resolve)> apply;

    bool Apply(void* object, const InjectResolver& resolve) const { return apply(object, resolve); }
};

}  // namespace platform

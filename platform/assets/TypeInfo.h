#pragma once
// Everything the engine knows about one registered type: its name, how to make one, and
// the fields, methods and injection points of its static Reflect.
//
// The `void* object` arguments point at an object of exactly this type; use ObjectOf to
// get that pointer from a Component or DataAsset (it differs under multiple inheritance).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/assets/FieldInfo.h"
#include "platform/core/Component.h"

namespace platform {

class ReadContext;

class TypeInfo {
public:
    enum class Category { Component, DataAsset, Plain };

    std::string name;
    std::type_index type = typeid(void);
    Category category = Category::Plain;
    // Factories: set for components and data assets that can be default-constructed.
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<DataAsset>()> createDataAsset;
    // Downcasts from the bases to this type (nullptr when the object is of another type).
    std::function<void*(Component&)> fromComponent;
    std::function<void*(DataAsset&)> fromDataAsset;

    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<InjectInfo> injects;

    const FieldInfo* FindField(const std::string& fieldName) const;
    const MethodInfo* FindMethod(const std::string& methodName) const;

    void* ObjectOf(Component& c) const { return fromComponent ? fromComponent(c) : nullptr; }
    void* ObjectOf(DataAsset& a) const { return fromDataAsset ? fromDataAsset(a) : nullptr; }

    // Whether the DI module has anything to do for this type (injected fields or Construct).
    bool HasInjection() const { return !injects.empty(); }
    // Applies every injection point: fields first, then Construct methods, in declaration
    // order. False when some dependency did not resolve (the others are still applied).
    bool Inject(void* object, const InjectResolver& resolve) const;
    bool Inject(Component& c, const InjectResolver& resolve) const { return Inject(ObjectOf(c), resolve); }

    // Calls a declared method by name; false when there is none of that name.
    bool Invoke(void* object, const std::string& method) const;
    bool Invoke(Component& c, const std::string& method) const { return Invoke(ObjectOf(c), method); }

    // Reads a JSON object of fields by member name; unknown keys other than `skip` are
    // warned about through the context.
    void ReadFields(void* object, const nlohmann::json& value, ReadContext& ctx,
                    std::initializer_list<const char*> skip = {"type"}) const;
    nlohmann::json WriteFields(const void* object) const;
};

}  // namespace platform

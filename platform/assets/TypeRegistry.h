#pragma once
// Registered type names -> TypeInfo (factory, fields, methods, injection points).
//
// Register a type in its .cpp with
//     GROWER_REGISTER_TYPE(Player);                       // name "Player"
//     GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::Utils::BuildNumberContainer, "BuildNumberContainer");
// Static registration lives in object files that nothing else may reference, and a linker
// drops unreferenced members of a static library. Every library that holds registrations
// therefore calls `grower_whole_archive(<target>)` in its CMakeLists.txt (defined by
// platform/assets), which links it whole into every executable. A type that is still
// missing shows up as an "unknown component type" warning naming the file and JSON path.
// TypeRegistry::Register<T>(name) may also be called directly (it is idempotent).
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeInfo.h"
#include "platform/core/Component.h"

namespace platform {

class TypeRegistry {
public:
    // Registers T under `name`, collecting T::Reflect when T has one. Registering the same
    // type under the same name again does nothing; a name or type already registered
    // differently throws std::invalid_argument.
    template <class T>
    static const TypeInfo& Register(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = std::type_index(typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            info->category = TypeInfo::Category::Component;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info->createComponent = [] {
                    return std::unique_ptr<Component>(Component::Made(std::make_unique<T>()));
                };
            info->fromComponent = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
        } else if constexpr (std::is_base_of_v<DataAsset, T>) {
            info->category = TypeInfo::Category::DataAsset;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info->createDataAsset = [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); };
            info->fromDataAsset = [](DataAsset& a) -> void* { return dynamic_cast<T*>(&a); };
        }
        if constexpr (Reflectable<T>) {
            Fields<T> f;
            T::Reflect(f);
            info->fields = std::move(f.fields);
            info->methods = std::move(f.methods);
            info->injects = std::move(f.injects);
        }
        return Add(std::move(info));
    }

    // nullptr when no type has this name.
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Of(const std::type_index& type);
    static const TypeInfo* Of(const std::type_info& type);
    template <class T>
    static const TypeInfo* Of() {
        return Of(typeid(T));
    }
    // The TypeInfo of an object's dynamic type (nullptr when unregistered).
    static const TypeInfo* Of(const Component& c) { return Of(typeid(c)); }
    static const TypeInfo* Of(const DataAsset& a) { return Of(typeid(a)); }

    // A new component of a registered component type (its TypeName set), or nullptr.
    static std::unique_ptr<Component> CreateComponent(const std::string& name);
    // The same for a type already looked up (nullptr when it has no default constructor).
    static std::unique_ptr<Component> CreateComponent(const TypeInfo& info);

    // Calls a declared method of the component's dynamic type by name; false when the type
    // is unregistered or has no such method.
    static bool Invoke(Component& c, const std::string& method);

private:
    static const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// Registers a type at static initialisation, under its name as written.
#define GROWER_REGISTER_TYPE(T) GROWER_REGISTER_TYPE_AS(T, #T)
#define GROWER_REGISTER_TYPE_AS(T, NAME) GROWER_REGISTER_TYPE_IMPL(T, NAME, __COUNTER__)
#define GROWER_REGISTER_TYPE_IMPL(T, NAME, N) GROWER_REGISTER_TYPE_IMPL2(T, NAME, N)
#define GROWER_REGISTER_TYPE_IMPL2(T, NAME, N)                             \
    namespace {                                                            \
    [[maybe_unused]] const ::platform::TypeInfo& growerRegisteredType##N = \
        ::platform::TypeRegistry::Register<T>(NAME);                       \
    }

}  // namespace platform

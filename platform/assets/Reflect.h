#pragma once
// Declaring a type's members once. A component, data asset or plain struct lists its
// serialised fields, the methods a button may call and its injection points in a static
// Reflect, declared in the type's header and defined in its .cpp. Scene, template and data
// asset loading, button calls (ClickEvent) and injection all read that one declaration:
//
//   void Player::Reflect(platform::Fields<Player>& f) {
//       f.Field("_speed", &Player::_speed);
//       f.Method("Fire", &Player::Fire);
//       f.Inject("_analytics", &Player::_analytics);   // shared_ptr<X>, X* or Ref<X>
//       f.Construct(&Player::Construct);               // each parameter likewise
//   }
//
// A derived type repeats its base's declaration with f.Inherit<Base>().
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/FieldInfo.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"

namespace platform {

namespace detail {
// What an injection point holds: std::shared_ptr<X>, X* or Ref<X> (X a component).
template <class M>
struct InjectTraits {
    static_assert(AlwaysFalse<M>, "An injection point must be std::shared_ptr<X>, X* or Ref<X>");
};
template <class X>
struct InjectTraits<std::shared_ptr<X>> {
    using Target = X;
    static std::shared_ptr<X> From(const std::shared_ptr<void>& p) { return std::static_pointer_cast<X>(p); }
};
template <class X>
struct InjectTraits<X*> {
    using Target = X;
    static X* From(const std::shared_ptr<void>& p) { return static_cast<X*>(p.get()); }
};
template <class X>
struct InjectTraits<Ref<X>> {
    using Target = X;
    static Ref<X> From(const std::shared_ptr<void>& p) { return Ref<X>(static_cast<X*>(p.get())); }
};
template <class M>
using InjectTarget = typename InjectTraits<std::remove_cvref_t<M>>::Target;

template <class M>
InjectDependency DependencyOf() {
    using X = InjectTarget<M>;
    return InjectDependency{std::type_index(typeid(X)), ReadableTypeName(typeid(X))};
}
}  // namespace detail

template <class T>
class Fields {
public:
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<InjectInfo> injects;

    // A serialised field. M is any type FieldCodec supports.
    template <class M, class B>
    requires std::is_base_of_v<B, T>
    void Field(const char* name, M B::*member) {
        FieldInfo info;
        info.name = name;
        DescribeField<M>(info);
        info.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
        info.read = [](void* m, const nlohmann::json& j, ReadContext& ctx) {
            FieldCodec<M>::Read(*static_cast<M*>(m), j, ctx);
        };
        info.write = [](const void* m) { return FieldCodec<M>::Write(*static_cast<const M*>(m)); };
        if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
            info.copy = [](const void* m) -> std::shared_ptr<const void> {
                return std::make_shared<const M>(*static_cast<const M*>(m));
            };
            info.assign = [](void* m, const void* v) { *static_cast<M*>(m) = *static_cast<const M*>(v); };
        }
        fields.push_back(std::move(info));
    }

    // A method without arguments that a button may call by name (ClickEvent).
    template <class B>
    requires std::is_base_of_v<B, T>
    void Method(const char* name, void (B::*method)()) {
        methods.push_back(MethodInfo{name, [method](void* o) { (static_cast<T*>(o)->*method)(); }});
    }
    template <class B>
    requires std::is_base_of_v<B, T>
    void Method(const char* name, void (B::*method)() const) {
        methods.push_back(MethodInfo{name, [method](void* o) { (static_cast<const T*>(o)->*method)(); }});
    }

    // A field that the DI module fills: std::shared_ptr<X>, X* or Ref<X>.
    template <class M, class B>
    requires std::is_base_of_v<B, T>
    void Inject(const char* name, M B::*member) {
        InjectInfo info;
        info.kind = InjectInfo::Kind::Field;
        info.name = name;
        info.dependencies.push_back(detail::DependencyOf<M>());
        info.typeName = info.dependencies[0].typeName;
        info.apply = [member, dep = info.dependencies[0]](void* o, const InjectResolver& resolve) {
            std::shared_ptr<void> p = resolve(dep.type, dep.typeName);
            if (!p) return false;
            static_cast<T*>(o)->*member = detail::InjectTraits<M>::From(p);
            return true;
        };
        injects.push_back(std::move(info));
    }

    // A method the DI module calls with every parameter resolved (after the injected fields).
    template <class B, class... A>
    requires std::is_base_of_v<B, T>
    void Construct(void (B::*method)(A...), const char* name = "Construct") {
        InjectInfo info;
        info.kind = InjectInfo::Kind::Method;
        info.name = name;
        info.dependencies = {detail::DependencyOf<A>()...};
        if (!info.dependencies.empty()) info.typeName = info.dependencies[0].typeName;
        info.apply = [method, deps = info.dependencies](void* o, const InjectResolver& resolve) {
            std::vector<std::shared_ptr<void>> resolved;
            resolved.reserve(deps.size());
            bool all = true;
            for (const auto& d : deps) {
                resolved.push_back(resolve(d.type, d.typeName));
                if (!resolved.back()) all = false;
            }
            if (!all) return false;
            CallWith(static_cast<T*>(o), method, resolved, std::index_sequence_for<A...>{});
            return true;
        };
        injects.push_back(std::move(info));
    }

    // Repeats the declarations of a base type (its static Reflect) for this type.
    template <class B>
    requires(std::is_base_of_v<B, T>&& Reflectable<B>) void Inherit() {
        Fields<B> base;
        B::Reflect(base);
        for (auto& f : base.fields) {
            f.address = [inner = std::move(f.address)](void* o) {
                return inner(static_cast<B*>(static_cast<T*>(o)));
            };
            fields.push_back(std::move(f));
        }
        for (auto& m : base.methods) {
            m.call = [inner = std::move(m.call)](void* o) { inner(static_cast<B*>(static_cast<T*>(o))); };
            methods.push_back(std::move(m));
        }
        for (auto& i : base.injects) {
            i.apply = [inner = std::move(i.apply)](void* o, const InjectResolver& r) {
                return inner(static_cast<B*>(static_cast<T*>(o)), r);
            };
            injects.push_back(std::move(i));
        }
    }

private:
    template <class B, class... A, std::size_t... I>
    static void CallWith(T* o, void (B::*method)(A...), const std::vector<std::shared_ptr<void>>& r,
                         std::index_sequence<I...>) {
        (o->*method)(detail::InjectTraits<std::remove_cvref_t<A>>::From(r[I])...);
    }
};

template <class S>
const std::vector<FieldInfo>& ReflectedFields() {
    static const std::vector<FieldInfo> fields = [] {
        Fields<S> f;
        S::Reflect(f);
        return std::move(f.fields);
    }();
    return fields;
}

}  // namespace platform

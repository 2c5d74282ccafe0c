#pragma once
// A dependency-injection container: bindings from a contract type to how its one instance
// is obtained, with an optional parent that is searched when this container has no binding.
//
//   container.Bind<ISaveSystem>().FromInstance(std::make_shared<SaveSystemJson>(...));
//   container.Bind<AnalyticsManager>().AsSingle();              // built on first Resolve
//   container.Bind<IHapticNative>().To<HapticNativeDesktop>().AsSingle();
//   container.Bind<ISceneLoader>().To<SceneLoader>().FromComponentInHierarchy();
//   auto manager = container.Resolve<AnalyticsManager>();
//
// Every binding yields a single instance, made lazily on the first Resolve and then kept:
//  - FromInstance: the given object;
//  - AsSingle: built by constructor injection. A class names its constructor's dependencies
//    with `using Inject = platform::Deps<A, B, C>;` and takes std::shared_ptr<A>, ... in that
//    order; they are resolved left to right from the container that holds the binding (a
//    parent's binding never sees a child's). A class without `Inject` is default-built;
//  - FromMethod: made by the given function, called once;
//  - FromComponentInHierarchy: the first component of that type (dynamic_cast) among the
//    objects of the container's scene, in creation order, inactive objects included; the
//    project container (no scene) searches the scene that survives loads. The result does
//    not own the component: it is valid while the component lives, and a later Resolve
//    searches again once it is destroyed.
//
// Errors: Resolve of a type no container in the chain binds, a dependency that cannot be
// resolved while building, a dependency cycle, or no component in the hierarchy throw
// ResolveError naming the types ("No binding for 'IFoo' ..."). TryResolve returns nullptr
// only when nothing binds the type; a binding that fails to build still throws. Binding a
// type twice in one container keeps the first binding and logs an error.
//
// Injection into components (fields and Construct methods declared in their Reflect) goes
// through Inject / InjectGameObject; see ProjectContext for when it runs on its own.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"

namespace platform {

class Scene;
class SceneObject;
class Component;
class DiContainer;

// The dependency list of a class built by constructor injection.
template <class... Ts>
struct Deps {};

class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace di_detail {

template <class T, class = void>
struct InjectList {
    using type = Deps<>;
};
template <class T>
struct InjectList<T, std::void_t<typename T::Inject>> {
    using type = typename T::Inject;
};

// Searches a scene's objects for a component that is a T; nullptr when none.
Component* FindInScene(Scene* scene, const std::function<bool(Component&)>& isMatch);

}  // namespace di_detail

template <class Contract, class Impl = Contract>
class BindingBuilder;

class DiContainer {
public:
    // A container without a scene (the project container) or for one scene.
    explicit DiContainer(DiContainer* parent = nullptr, platform::Scene* scene = nullptr);
    ~DiContainer();
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    DiContainer* Parent() const { return _parent; }
    platform::Scene* Scene() const { return _scene.Get(); }

    template <class T>
    BindingBuilder<T> Bind() {
        return BindingBuilder<T>(*this);
    }

    template <class T>
    std::shared_ptr<T> Resolve() {
        return std::static_pointer_cast<T>(Resolve(std::type_index(typeid(T)), ReadableTypeName<T>()));
    }
    template <class T>
    std::shared_ptr<T> TryResolve() {
        return std::static_pointer_cast<T>(TryResolve(std::type_index(typeid(T))));
    }
    // The type-erased forms (the pointer points at a `type`), as field injection uses them.
    std::shared_ptr<void> Resolve(std::type_index type, const std::string& typeName);
    std::shared_ptr<void> TryResolve(std::type_index type);

    // Whether this container (or, with searchParents, one of its parents) binds the type.
    bool HasBinding(std::type_index type, bool searchParents = true) const;
    template <class T>
    bool HasBinding(bool searchParents = true) const {
        return HasBinding(std::type_index(typeid(T)), searchParents);
    }

    // Injects one component's declared injection points (fields, then Construct) from this
    // container. A dependency that cannot be resolved is logged and that point left as is.
    void Inject(Component& component);
    // Injects every component of the object and of its children, inactive ones included.
    void InjectGameObject(SceneObject& object);

    // Builds a T by constructor injection from this container (no binding made).
    template <class T>
    std::shared_ptr<T> Instantiate() {
        return Construct<T>(typename di_detail::InjectList<T>::type{});
    }

private:
    template <class C, class I>
    friend class BindingBuilder;

    struct Binding {
        std::string typeName;
        std::function<std::shared_ptr<void>(DiContainer& owner)> make;
        std::shared_ptr<void> instance;
        bool made = false;
        bool building = false;
        bool watchesObject = false;  // found in the hierarchy: remade once the object is gone
        Ref<Object> watched;
    };

    void AddBinding(std::type_index type, std::string typeName,
                    std::function<std::shared_ptr<void>(DiContainer& owner)> make);
    std::shared_ptr<void> Obtain(Binding& binding);
    Binding* FindBinding(std::type_index type, DiContainer*& owner);
    std::shared_ptr<void> ResolveFor(std::type_index type, const std::string& typeName,
                                     const std::string& neededBy);
    void Watch(std::type_index type, Object* object);

    template <class T, class... Ds>
    std::shared_ptr<T> Construct(Deps<Ds...>) {
        const std::string self = ReadableTypeName<T>();
        // A braced list evaluates left to right: dependencies resolve in declaration order.
        std::tuple<std::shared_ptr<Ds>...> args{std::static_pointer_cast<Ds>(
            ResolveFor(std::type_index(typeid(Ds)), ReadableTypeName<Ds>(), self))...};
        return std::apply([](auto&&... a) { return std::make_shared<T>(std::move(a)...); }, std::move(args));
    }

    DiContainer* _parent;
    Ref<platform::Scene> _scene;
    std::unordered_map<std::type_index, Binding> _bindings;
};

// The step between Bind<T>() and how the binding gets its instance. A binding exists only
// once one of FromInstance, AsSingle, FromMethod or FromComponentInHierarchy is called;
// a builder dropped without one logs an error.
template <class Contract, class Impl>
class BindingBuilder {
public:
    BindingBuilder(const BindingBuilder&) = delete;
    BindingBuilder& operator=(const BindingBuilder&) = delete;
    BindingBuilder(BindingBuilder&& o) noexcept : _container(o._container), _done(o._done) { o._done = true; }
    ~BindingBuilder() {
        if (!_done) LogIncomplete(ReadableTypeName<Contract>());
    }

    // Binds the contract to an implementation type.
    template <class T>
    BindingBuilder<Contract, T> To() {
        static_assert(std::is_convertible_v<T*, Contract*>, "To<T>: T must derive from the bound type");
        _done = true;
        return BindingBuilder<Contract, T>(*_container);
    }

    void FromInstance(std::shared_ptr<Impl> instance) {
        _done = true;
        if (!instance) {
            LogNullInstance(ReadableTypeName<Contract>());
            return;
        }
        std::shared_ptr<Contract> contract = std::move(instance);
        Add([contract](DiContainer&) { return std::static_pointer_cast<void>(contract); });
    }

    void AsSingle() {
        static_assert(!std::is_abstract_v<Impl>,
                      "AsSingle needs a concrete type: bind it with To<T>() first");
        _done = true;
        Add([](DiContainer& owner) {
            std::shared_ptr<Contract> made =
                owner.Construct<Impl>(typename di_detail::InjectList<Impl>::type{});
            return std::static_pointer_cast<void>(made);
        });
    }

    void FromMethod(std::function<std::shared_ptr<Impl>(DiContainer&)> method) {
        _done = true;
        Add([method = std::move(method)](DiContainer& owner) {
            std::shared_ptr<Contract> made = method(owner);
            if (!made)
                throw ResolveError("The method bound to '" + ReadableTypeName<Contract>() +
                                   "' returned nothing");
            return std::static_pointer_cast<void>(made);
        });
    }

    void FromComponentInHierarchy() {
        _done = true;
        Add([](DiContainer& owner) {
            Component* found = di_detail::FindInScene(
                owner.Scene(), [](Component& c) { return dynamic_cast<Impl*>(&c) != nullptr; });
            if (found == nullptr)
                throw ResolveError("No component of type '" + ReadableTypeName<Impl>() +
                                   "' in the scene hierarchy (inactive objects included) for '" +
                                   ReadableTypeName<Contract>() + "'");
            Contract* contract = dynamic_cast<Impl*>(found);
            owner.Watch(std::type_index(typeid(Contract)), found);
            // Not owning: the scene owns the component.
            return std::shared_ptr<void>(std::shared_ptr<void>(), static_cast<void*>(contract));
        });
    }

private:
    friend class DiContainer;
    template <class C, class I>
    friend class BindingBuilder;
    explicit BindingBuilder(DiContainer& container) : _container(&container) {}

    void Add(std::function<std::shared_ptr<void>(DiContainer&)> make) {
        _container->AddBinding(std::type_index(typeid(Contract)), ReadableTypeName<Contract>(),
                               std::move(make));
    }
    static void LogIncomplete(const std::string& typeName);
    static void LogNullInstance(const std::string& typeName);

    DiContainer* _container;
    bool _done = false;
};

namespace di_detail {
void LogIncompleteBinding(const std::string& typeName);
void LogNullInstance(const std::string& typeName);
}  // namespace di_detail

template <class Contract, class Impl>
void BindingBuilder<Contract, Impl>::LogIncomplete(const std::string& typeName) {
    di_detail::LogIncompleteBinding(typeName);
}
template <class Contract, class Impl>
void BindingBuilder<Contract, Impl>::LogNullInstance(const std::string& typeName) {
    di_detail::LogNullInstance(typeName);
}

}  // namespace platform

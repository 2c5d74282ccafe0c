#pragma once
// Dense ids for component types, and a memo of which component types are which asked-for
// types, so that looking a component up by type costs table reads instead of dynamic_cast
// (whose type-info compares fall back to comparing type names).
//
// Every C++ type gets one small id the first time it is seen (as a component's dynamic type
// when the component is attached, or as the type a look-up asks for). `IsA` answers whether
// a component of one dynamic type is a T: a dynamic_cast the first time the pair meets,
// a table read from then on. Main thread only, like the object model it serves.
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

class ComponentTypes {
public:
    // The id of the type T (registered on first use).
    template <class T>
    static int Id() {
        static const int id = IdOf(typeid(T));
        return id;
    }
    // The id of a component's dynamic type.
    static int DynamicId(const Component& c);

    // Whether `c`, whose dynamic type has id `dynamicId`, is a T.
    template <class T>
    static bool IsA(int dynamicId, Component& c) {
        const int query = Id<T>();
        const auto q = static_cast<std::size_t>(query), d = static_cast<std::size_t>(dynamicId);
        if (q < _stride && d < _stride) {
            const std::int8_t known = _memo[q * _stride + d];
            if (known != Unknown) return known == Yes;
        }
        bool yes = true;  // a base of Component is always there
        if constexpr (!std::is_base_of_v<T, Component>) yes = dynamic_cast<T*>(&c) != nullptr;
        Remember(query, dynamicId, yes);
        return yes;
    }

private:
    enum : std::int8_t { Unknown = 0, Yes = 1, No = 2 };
    static int IdOf(const std::type_info& type);
    static void Remember(int query, int dynamicId, bool yes);

    // memo[query * stride + dynamic]; the stride grows (and the table is re-laid) as types come.
    static inline std::vector<std::int8_t> _memo;
    static inline std::size_t _stride = 0;
};

}  // namespace platform

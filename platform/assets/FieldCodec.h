#pragma once
// How each supported field type reads from and writes to JSON.
//
//   int/float/double/bool/std::string   numbers, booleans, strings
//   enums                               integers, or names with an EnumNames specialisation
//   Vector2/Vector3/Vector4             [x, y] / [x, y, z] / [x, y, z, w]
//   Quaternion                          Euler angles in degrees [x, y, z]
//   Color                               [r, g, b] or [r, g, b, a]
//   LayerMask                           ["LayerName", ...] or the mask as a number
//   Ref<SceneObject>                    {"ref": id} (a local id of the same file) or null
//   Ref<C>, C a component               {"ref": id} first C on that object, or
//                                       {"ref": id, "component": "TypeName"}
//   TemplateRef, AssetRef<T>            a path relative to the assets folder, or null
//   plain structs with a static Reflect a JSON object of their fields
//   std::vector<any of these>           a JSON array
//   std::optional<a non-struct, non-array type>  the value, or null (an absent value)
//
// A value of the wrong kind is logged through the ReadContext and leaves the member as it was.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/assets/EnumNames.h"
#include "platform/assets/FieldInfo.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/TemplateRef.h"
#include "platform/core/LayerMask.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

template <class T>
class Fields;

// The fields of a plain struct with a static Reflect (defined in Reflect.h).
template <class S>
const std::vector<FieldInfo>& ReflectedFields();

template <class S>
concept Reflectable = requires(Fields<S>& f) {
    S::Reflect(f);
};

// AssetRef<T> marks itself with this tag (see AssetRef.h).
template <class M>
concept AssetRefLike = requires(M m) {
    typename M::IsAssetRefTag;
    { m.path } -> std::convertible_to<std::string>;
};

namespace detail {
template <class>
inline constexpr bool AlwaysFalse = false;

// Told of each field read: its description, the JSON value, and whether the read deferred
// a reference (its value depends on the objects of the read).
using FieldReadObserver =
    std::function<void(const FieldInfo& field, const nlohmann::json& value, bool deferredReference)>;
// Reads a JSON object of fields into an object of the described type. Unknown keys are
// warned about (except those in `skip`); `typeName` names the type in that warning.
void ReadObjectFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& value,
                      ReadContext& ctx, const std::string& typeName,
                      std::initializer_list<const char*> skip = {},
                      const FieldReadObserver* observer = nullptr);
nlohmann::json WriteObjectFields(const std::vector<FieldInfo>& fields, const void* object);

bool ReadFloats(const nlohmann::json& j, ReadContext& ctx, float* out, std::size_t minCount,
                std::size_t maxCount, const char* expected);
// Reads a path: a string sets it, null clears it, anything else warns `expected` and keeps it.
void ReadPath(const nlohmann::json& j, ReadContext& ctx, std::string& path, const char* expected);
// Reads {"ref": id [, "component": name]}; false (after a warning) when malformed.
bool ReadRefSpec(const nlohmann::json& j, ReadContext& ctx, std::int64_t& id, std::string& component,
                 bool& isNull);
nlohmann::json WriteObjectRef(const SceneObject* o);
// Reads a reference into `out`: null clears it; otherwise it is cleared now and, once every
// object is read, `resolve(ctx, object, id, component, out)` sets it from the object with that
// id (an id no object has is warned about and leaves it cleared).
template <class R, class F>
void ReadRef(R& out, const nlohmann::json& j, ReadContext& ctx, F resolve) {
    std::int64_t id = 0;
    std::string component;
    bool isNull = false;
    if (!ReadRefSpec(j, ctx, id, component, isNull)) return;
    out.Reset();
    if (isNull) return;
    R* target = &out;
    ctx.DeferReference([target, id, component, resolve](ReadContext& c) {
        SceneObject* o = c.FindObject(id);
        if (o == nullptr) return c.Warn("no object with id " + std::to_string(id));
        resolve(c, *o, id, component, *target);
    });
}
// The first component of the object that has this registered type name, or any component
// when the name is empty; `accept` filters by C++ type.
Component* FindComponentForRef(SceneObject& o, const std::string& typeName, bool (*accept)(Component*));
}  // namespace detail

template <class M, class Enable = void>
struct FieldCodec {
    static_assert(detail::AlwaysFalse<M>, "This member type cannot be a reflected field");
};

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void Read(bool& out, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else
            ctx.Warn("expected a boolean");
    }
    static nlohmann::json Write(const bool& v) { return v; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void Read(M& out, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const auto v = j.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<M>::max()))
                    return ctx.Warn("integer out of range");
                out = static_cast<M>(v);
                return;
            }
            const auto v = j.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<M>::min()) ||
                (v > 0 &&
                 static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<M>::max())))
                return ctx.Warn("integer out of range");
            out = static_cast<M>(v);
        } else if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>() &&
                   std::abs(j.get<double>()) < 9.0e15) {
            FieldCodec::Read(out, nlohmann::json(static_cast<std::int64_t>(j.get<double>())), ctx);
        } else {
            ctx.Warn("expected an integer");
        }
    }
    static nlohmann::json Write(const M& v) { return v; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static constexpr FieldKind kind = std::is_same_v<M, float> ? FieldKind::Float : FieldKind::Double;
    static void Read(M& out, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_number())
            out = j.get<M>();
        else
            ctx.Warn("expected a number");
    }
    static nlohmann::json Write(const M& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void Read(std::string& out, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.Warn("expected a string");
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    using U = std::underlying_type_t<E>;
    static std::vector<std::pair<std::string, long long>> Values() {
        std::vector<std::pair<std::string, long long>> out;
        if constexpr (HasEnumNames<E>)
            for (const auto& [value, name] : EnumNames<E>::values)
                out.emplace_back(name, static_cast<long long>(value));
        return out;
    }
    static void Read(E& out, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_string()) {
            if constexpr (HasEnumNames<E>) {
                const std::string s = j.get<std::string>();
                for (const auto& [value, name] : EnumNames<E>::values)
                    if (s == name) {
                        out = value;
                        return;
                    }
                ctx.Warn("unknown enum name \"" + s + "\"");
            } else {
                ctx.Warn("expected an integer");
            }
            return;
        }
        if (!j.is_number_integer())
            return ctx.Warn(HasEnumNames<E> ? "expected an enum name or integer" : "expected an integer");
        U u{};
        const int warnings = ctx.WarningCount();
        FieldCodec<U>::Read(u, j, ctx);
        if (ctx.WarningCount() != warnings) return;  // outside the underlying type: warned, kept
        if constexpr (HasEnumNames<E>) {
            // A number the enum does not name is most likely a content mistake; the value is
            // still taken, as code reading the field handles values it does not know.
            bool known = false;
            for (const auto& [value, name] : EnumNames<E>::values)
                known = known || static_cast<U>(value) == u;
            if (!known) ctx.Warn("unknown enum value " + j.dump());
        }
        out = static_cast<E>(u);
    }
    static nlohmann::json Write(const E& v) {
        if constexpr (HasEnumNames<E>)
            for (const auto& [value, name] : EnumNames<E>::values)
                if (value == v) return name;
        return static_cast<long long>(v);
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr FieldKind kind =
        N == 2 ? FieldKind::Vector2 : (N == 3 ? FieldKind::Vector3 : FieldKind::Vector4);
    static void Read(V& out, const nlohmann::json& j, ReadContext& ctx) {
        static constexpr const char* expected[] = {"", "", "expected an array of 2 numbers",
                                                   "expected an array of 3 numbers",
                                                   "expected an array of 4 numbers"};
        float f[4] = {};
        if (!detail::ReadFloats(j, ctx, f, N, N, expected[N])) return;
        for (glm::length_t i = 0; i < N; ++i) out[i] = f[i];
    }
    static nlohmann::json Write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <>
struct FieldCodec<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static void Read(Quaternion& out, const nlohmann::json& j, ReadContext& ctx) {
        float f[3] = {};
        if (detail::ReadFloats(j, ctx, f, 3, 3, "expected Euler angles [x, y, z]"))
            out = math::Euler(f[0], f[1], f[2]);
    }
    static nlohmann::json Write(const Quaternion& q) {
        const Vector3 e = math::EulerAngles(q);
        return nlohmann::json::array({e.x, e.y, e.z});
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static void Read(Color& out, const nlohmann::json& j, ReadContext& ctx) {
        float f[4] = {0, 0, 0, 1};
        if (detail::ReadFloats(j, ctx, f, 3, 4, "expected a colour [r, g, b] or [r, g, b, a]"))
            out = {f[0], f[1], f[2], f[3]};
    }
    static nlohmann::json Write(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<LayerMask> {
    static constexpr FieldKind kind = FieldKind::LayerMask;
    static void Read(LayerMask& m, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const LayerMask& m);
};

template <>
struct FieldCodec<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::TemplateRef;
    static void Read(TemplateRef& out, const nlohmann::json& j, ReadContext& ctx) {
        detail::ReadPath(j, ctx, out.path, "expected a template path");
    }
    static nlohmann::json Write(const TemplateRef& v) {
        return v.IsSet() ? nlohmann::json(v.path) : nlohmann::json();
    }
};

template <AssetRefLike M>
struct FieldCodec<M> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static void Read(M& out, const nlohmann::json& j, ReadContext& ctx) {
        detail::ReadPath(j, ctx, out.path, "expected a data asset path");
    }
    static nlohmann::json Write(const M& v) {
        return v.path.empty() ? nlohmann::json() : nlohmann::json(v.path);
    }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static void Read(Ref<SceneObject>& out, const nlohmann::json& j, ReadContext& ctx) {
        detail::ReadRef(out, j, ctx,
                        [](ReadContext&, SceneObject& o, std::int64_t, const std::string&,
                           Ref<SceneObject>& target) { target.Reset(&o); });
    }
    static nlohmann::json Write(const Ref<SceneObject>& v) { return detail::WriteObjectRef(v.Get()); }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr FieldKind kind = FieldKind::ComponentRef;
    static bool Accept(Component* c) { return dynamic_cast<C*>(c) != nullptr; }
    static void Read(Ref<C>& out, const nlohmann::json& j, ReadContext& ctx) {
        detail::ReadRef(out, j, ctx,
                        [](ReadContext& c, SceneObject& o, std::int64_t id, const std::string& component,
                           Ref<C>& target) {
                            if (Component* found = detail::FindComponentForRef(o, component, &Accept)) {
                                target.Reset(dynamic_cast<C*>(found));
                                return;
                            }
                            c.Warn("object " + std::to_string(id) + " (\"" + o.name +
                                   "\") has no component " +
                                   (component.empty() ? std::string("of the field's type") : component));
                        });
    }
    static nlohmann::json Write(const Ref<C>& v) {
        return detail::WriteObjectRef(v.Get() != nullptr ? &v.Get()->SceneObject() : nullptr);
    }
};

template <Reflectable S>
requires(!std::is_base_of_v<Component, S> && !std::is_base_of_v<DataAsset, S>) struct FieldCodec<S> {
    static constexpr FieldKind kind = FieldKind::Struct;
    static void Read(S& out, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Warn("expected an object");
        detail::ReadObjectFields(ReflectedFields<S>(), &out, j, ctx, "the struct");
    }
    static nlohmann::json Write(const S& v) { return detail::WriteObjectFields(ReflectedFields<S>(), &v); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::Array;
    static void Read(std::vector<E>& out, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Warn("expected an array");
        // Sized first: deferred references keep pointers to the elements.
        out.assign(j.size(), E{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            FieldCodec<E>::Read(out[i], j[i], ctx);
        }
    }
    static nlohmann::json Write(const std::vector<E>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<E>::Write(e));
        return a;
    }
};

// A value that may be absent: JSON null empties it, anything else reads as the inner type
// (a value of the wrong kind leaves the member as it was, absent included).
template <class E>
requires(FieldCodec<E>::kind != FieldKind::Struct &&
         FieldCodec<E>::kind != FieldKind::Array) struct FieldCodec<std::optional<E>> {
    static constexpr FieldKind kind = FieldCodec<E>::kind;
    static void Read(std::optional<E>& out, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        E value = out.value_or(E{});
        const int warningsBefore = ctx.WarningCount();
        FieldCodec<E>::Read(value, j, ctx);
        if (ctx.WarningCount() == warningsBefore) out = std::move(value);
    }
    static nlohmann::json Write(const std::optional<E>& v) {
        return v ? FieldCodec<E>::Write(*v) : nlohmann::json();
    }
};

// Fills the descriptive parts of a FieldInfo (kind, element kind, enum names, nested fields).
template <class M>
void DescribeField(FieldInfo& info) {
    info.kind = FieldCodec<M>::kind;
    info.elementKind = info.kind;
    info.type = std::type_index(typeid(M));
    if constexpr (std::is_enum_v<M>) info.enumValues = FieldCodec<M>::Values();
    if constexpr (FieldCodec<M>::kind == FieldKind::Struct)
        info.nestedFields = []() -> const std::vector<FieldInfo>& { return ReflectedFields<M>(); };
    if constexpr (FieldCodec<M>::kind == FieldKind::Array) {
        FieldInfo element;
        DescribeField<typename M::value_type>(element);
        info.elementKind = element.elementKind;
        info.enumValues = std::move(element.enumValues);
        info.nestedFields = std::move(element.nestedFields);
    }
}

}  // namespace platform

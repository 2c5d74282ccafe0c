/*
 * Looks up one type's reflected members by name with linear searches and applies its injection
 * points. Reading and writing JSON is handed to the field codec together with this type's field
 * list.
 */
#include "platform/assets/TypeInfo.h"

#include "platform/assets/FieldCodec.h"

namespace platform {

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const auto& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

bool TypeInfo::Inject(void* object, const InjectResolver& resolve) const {
    // ObjectOf gives null for an object of another type; that is refused before any injection
    // point runs.
    if (object == nullptr) return false;
    bool all = true;
    for (const auto& i : injects)
        if (i.kind == InjectInfo::Kind::Field && !i.Apply(object, resolve)) all = false;
    // A second pass, so that Construct methods run after every field was attempted, whatever the
    // declaration order.
    for (const auto& i : injects)
        if (i.kind == InjectInfo::Kind::Method && !i.Apply(object, resolve)) all = false;
    return all;
}

bool TypeInfo::Invoke(void* object, const std::string& method) const {
    const MethodInfo* m = FindMethod(method);
    if (m == nullptr || object == nullptr) return false;
    m->call(object);
    return true;
}

void TypeInfo::ReadFields(void* object, const nlohmann::json& value, ReadContext& ctx,
                          std::initializer_list<const char*> skip) const {
    detail::ReadObjectFields(fields, object, value, ctx, name, skip);
}

nlohmann::json TypeInfo::WriteFields(const void* object) const {
    return detail::WriteObjectFields(fields, object);
}

}  // namespace platform

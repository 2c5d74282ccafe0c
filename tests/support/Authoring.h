#pragma once
// Sets reflected fields of a component from JSON, the way a scene or template file does, so
// that tests build their objects through the same declarations the readers use. A missing
// type or field, or a value the field warns about, throws std::logic_error.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ReadContext.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace testsupport {

// Sets `field` from `value`; `objects` are what {"ref": n} names, from 1.
template <class T>
void Author(T& component, const char* field, const nlohmann::json& value,
            std::vector<platform::SceneObject*> objects = {}) {
    const platform::TypeInfo* info = platform::TypeRegistry::Of<T>();
    if (info == nullptr) throw std::logic_error("unregistered type");
    const platform::FieldInfo* f = info->FindField(field);
    if (f == nullptr) throw std::logic_error(std::string("no field ") + field);
    platform::ReadContext ctx("test", true);
    for (std::size_t i = 0; i < objects.size(); ++i)
        ctx.AddObject(static_cast<std::int64_t>(i + 1), *objects[i]);
    f->Read(info->ObjectOf(static_cast<platform::Component&>(component)), value, ctx);
    ctx.ResolveReferences();
    if (ctx.WarningCount() != 0) throw std::logic_error(std::string("bad value for ") + field);
}

// Points a reference field at `object` (or at its component of the field's type).
template <class T>
void AuthorRef(T& component, const char* field, platform::SceneObject& object) {
    Author(component, field, {{"ref", 1}}, {&object});
}

}  // namespace testsupport

/*
 * Keeps the process-wide table of registered types and answers lookups by name, type_index or
 * type_info. Add stores each TypeInfo once and never removes it, so the references and pointers
 * handed out last as long as the table. Looking up by type_info can write to a cache, so even
 * lookups must not overlap between threads.
 */
#include "platform/assets/TypeRegistry.h"

#include <unordered_map>

namespace platform {

namespace {
struct Registry {
    // The owner of every TypeInfo. Holding them by unique_ptr keeps their addresses fixed while
    // the vector grows, which the maps' raw pointers depend on.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    // Registered types found before, by the address of their type_info: every component
    // read or injected asks for its type, and this spares hashing the type's name again.
    std::unordered_map<const std::type_info*, TypeInfo*> byAddress;
};
// Made on first use: registrations run during static initialisation of other files.
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = TheRegistry();
    auto byName = r.byName.find(info->name);
    auto byType = r.byType.find(info->type);
    if (byName != r.byName.end()) {
        // A repeated registration discards the new info and returns the first, so earlier
        // references stay current.
        if (byName->second->type == info->type) return *byName->second;
        throw std::invalid_argument("Type name already registered for another type: " + info->name);
    }
    if (byType != r.byType.end())
        throw std::invalid_argument("Type already registered as " + byType->second->name + ": " + info->name);
    // Taken before `info` is moved from. Both conflict checks come before the first insert, so a
    // refused registration leaves the maps unchanged.
    TypeInfo& ref = *info;
    r.byName.emplace(ref.name, &ref);
    r.byType.emplace(ref.type, &ref);
    r.types.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const std::type_index& type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const std::type_info& type) {
    Registry& r = TheRegistry();
    if (auto hit = r.byAddress.find(&type); hit != r.byAddress.end()) return hit->second;
    // C++ does not promise a single type_info object per type, so an unknown address falls back to
    // comparing the types themselves.
    auto it = r.byType.find(std::type_index(type));
    if (it == r.byType.end()) return nullptr;  // not remembered: it may be registered later
    r.byAddress.emplace(&type, it->second);
    return it->second;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const std::string& name) {
    const TypeInfo* info = Find(name);
    return info == nullptr ? nullptr : CreateComponent(*info);
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const TypeInfo& info) {
    if (!info.createComponent) return nullptr;
    std::unique_ptr<Component> c = info.createComponent();
    c->_typeName = info.name;
    return c;
}

bool TypeRegistry::Invoke(Component& c, const std::string& method) {
    const TypeInfo* info = Of(c);
    return info != nullptr && info->Invoke(c, method);
}

}  // namespace platform

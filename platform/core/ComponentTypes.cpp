#include "platform/core/ComponentTypes.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"

namespace platform {

namespace {
std::unordered_map<std::type_index, int>& Ids() {
    static std::unordered_map<std::type_index, int> ids;
    return ids;
}

// Every component added asks for its type's id: the same type_info object (the usual case)
// is found by its address, without hashing the type's name again.
std::unordered_map<const std::type_info*, int>& IdsByAddress() {
    static std::unordered_map<const std::type_info*, int> ids;
    return ids;
}

}  // namespace

int ComponentTypes::IdOf(const std::type_info& type) {
    auto& known = IdsByAddress();
    if (auto hit = known.find(&type); hit != known.end()) return hit->second;
    auto& ids = Ids();
    const auto [it, added] = ids.emplace(std::type_index(type), static_cast<int>(ids.size()));
    known.emplace(&type, it->second);
    return it->second;
}

int ComponentTypes::DynamicId(const Component& c) { return IdOf(typeid(c)); }

void ComponentTypes::Remember(int query, int dynamicId, bool yes) {
    const std::size_t needed = static_cast<std::size_t>(std::max(query, dynamicId)) + 1;
    if (needed > _stride) {
        // Room for the types known so far and some more, so that re-laying out stays rare.
        const std::size_t stride = std::max<std::size_t>(needed, Ids().size()) + 32;
        std::vector<std::int8_t> memo(stride * stride, Unknown);
        for (std::size_t q = 0; q < _stride; ++q)
            for (std::size_t d = 0; d < _stride; ++d) memo[q * stride + d] = _memo[q * _stride + d];
        _memo.swap(memo);
        _stride = stride;
    }
    _memo[static_cast<std::size_t>(query) * _stride + static_cast<std::size_t>(dynamicId)] = yes ? Yes : No;
}

}  // namespace platform

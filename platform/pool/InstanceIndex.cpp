#include "platform/pool/InstanceIndex.h"

#include <cstdint>

namespace platform {

std::size_t InstanceIndex::Home(const ObjectHandle* key) const {
    // Handles are heap blocks a few dozen bytes apart: a multiplicative hash spreads the
    // high bits of the product over the table (the low bits of the pointer carry nothing).
    const std::uint64_t k = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> _shift);
}

void InstanceIndex::Set(const ObjectHandle* key, std::size_t entry) {
    if (key == nullptr) return;
    if (2 * (_count + 1) > _slots.size()) Grow();
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& s = _slots[i];
        if (s.key == key) {
            s.entry = entry;
            return;
        }
        if (s.key == nullptr) {
            s = {key, entry};
            ++_count;
            return;
        }
    }
}

std::size_t InstanceIndex::Find(const ObjectHandle* key) const {
    if (key == nullptr || _count == 0) return none;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (s.key == key) return s.entry;
        if (s.key == nullptr) return none;  // the table is never full: a probe always ends
    }
}

void InstanceIndex::Clear() {
    for (Slot& s : _slots) s = {};
    _count = 0;
}

void InstanceIndex::Grow() {
    std::vector<Slot> old;
    old.swap(_slots);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    _slots.assign(size, Slot{});
    _shift = 64;
    for (std::size_t n = size; n > 1; n >>= 1) --_shift;
    _count = 0;
    for (const Slot& s : old)
        if (s.key != nullptr) Set(s.key, s.entry);
}

}  // namespace platform

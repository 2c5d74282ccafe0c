#pragma once
// Which entry of a pool made each of its instances, keyed by the instance's handle.
//
// An open-addressing table (linear probing, a power-of-two number of slots, at most half
// full): a despawn looks at one or two neighbouring slots instead of walking a bucket's node
// list, which is most of the cost of despawning thousands of shots a second. Keys are only
// added or all cleared (a pool forgets instances by rebuilding the index). Null keys are not
// stored. Nothing here fails; memory runs out as a std::vector's does.
#include <cstddef>
#include <vector>

namespace platform {

struct ObjectHandle;

class InstanceIndex {
public:
    static constexpr std::size_t none = ~std::size_t{0};

    // Adds the key or changes its entry.
    void Set(const ObjectHandle* key, std::size_t entry);
    // The key's entry, or `none`.
    std::size_t Find(const ObjectHandle* key) const;
    // Asks for the slot a look-up of the key reads first; changes nothing.
    void AskFor(const ObjectHandle* key) const {
        if (!_slots.empty()) __builtin_prefetch(&_slots[Home(key)]);
    }
    void Clear();
    std::size_t Size() const { return _count; }

private:
    struct Slot {
        const ObjectHandle* key = nullptr;
        std::size_t entry = 0;
    };
    std::size_t Home(const ObjectHandle* key) const;
    void Grow();

    std::vector<Slot> _slots;
    std::size_t _count = 0;
    int _shift = 64;  // 64 - log2(slot count)
};

}  // namespace platform

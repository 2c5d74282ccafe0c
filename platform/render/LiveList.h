#pragma once
// The live instances of one component type, for the renderer's draw lists. Adding and
// removing take constant time (a removed entry is replaced by the last one), so the order
// is not kept. Each instance keeps its position in an int slot of its own (-1 when absent).
#include <vector>

namespace platform {

template <class T>
class LiveList {
public:
    static const std::vector<T*>& All() { return Items(); }

    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(Items().size());
        Items().push_back(item);
        Slots().push_back(&slot);
    }

    static void Remove(T* item, int& slot) {
        auto& items = Items();
        auto& slots = Slots();
        if (slot < 0 || slot >= static_cast<int>(items.size()) || items[slot] != item) return;
        items[slot] = items.back();
        slots[slot] = slots.back();
        *slots[slot] = slot;
        items.pop_back();
        slots.pop_back();
        slot = -1;
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static std::vector<int*>& Slots() {
        static std::vector<int*> slots;
        return slots;
    }
};

}  // namespace platform

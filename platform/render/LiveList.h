#pragma once
// The live instances of one component type, for the renderer's draw lists. Adding and
// removing take constant time (a removed entry is replaced by the last one), so the order
// is not kept. Each instance keeps a ticket in an int slot of its own (-1 when absent); the
// list keeps where each ticket's entry is, so that moving the last entry into a hole writes
// to the list alone and not to the moved instance (thousands of shots and sparks leave the
// lists each second, and each write to a moved one was a wait for its memory).
#include <cstddef>
#include <vector>

namespace platform {

template <class T>
class LiveList {
public:
    static const std::vector<T*>& All() { return Lists().items; }

    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        Data& d = Lists();
        int ticket;
        if (d.freeTickets.empty()) {
            ticket = static_cast<int>(d.at.size());
            d.at.push_back(0);
        } else {
            ticket = d.freeTickets.back();
            d.freeTickets.pop_back();
        }
        d.at[static_cast<std::size_t>(ticket)] = d.items.size();
        d.items.push_back(item);
        d.tickets.push_back(ticket);
        slot = ticket;
    }

    static void Remove(T* item, int& slot) {
        Data& d = Lists();
        if (slot < 0 || static_cast<std::size_t>(slot) >= d.at.size()) return;
        const std::size_t i = d.at[static_cast<std::size_t>(slot)];
        if (i >= d.items.size() || d.items[i] != item || d.tickets[i] != slot) return;
        d.items[i] = d.items.back();
        d.tickets[i] = d.tickets.back();
        d.at[static_cast<std::size_t>(d.tickets[i])] = i;
        d.items.pop_back();
        d.tickets.pop_back();
        d.freeTickets.push_back(slot);
        slot = -1;
    }

private:
    struct Data {
        std::vector<T*> items;
        std::vector<int> tickets;     // beside items: each entry's ticket
        std::vector<std::size_t> at;  // by ticket: the entry's index
        std::vector<int> freeTickets;
    };
    static Data& Lists() {
        static Data data;
        return data;
    }
};

}  // namespace platform

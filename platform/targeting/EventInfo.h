#pragma once
// One entry of a hit's authored event list: a name and a float value ("Dmg", 10).
//
// Emitters carry a list of these and hand it, unchanged, to every hit target they hit;
// what a name means is up to the target's listeners.
#include <string>

namespace platform {

template <class T>
class Fields;

struct EventInfo {
    std::string name;
    float floatValue = 0.0f;

    bool operator==(const EventInfo&) const = default;
    static void Reflect(Fields<EventInfo>& f);
};

}  // namespace platform

#pragma once
// A binding of an action to a control path, as an action asset stores it.
//
// A binding also serves as a mask (binding mask, FindBinding): a mask matches a binding when
// every field the mask sets matches — path and action by name (case-insensitive), id
// exactly, and groups when the two ";"-separated group lists share a group.
#include <string>

namespace platform {

struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;

    // A mask that matches the bindings of one group ("Touch").
    static InputBinding MaskByGroup(std::string group);

    // True when this binding, used as a mask, matches `binding`.
    bool Matches(const InputBinding& binding) const;
};

}  // namespace platform

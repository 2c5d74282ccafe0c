/*
 * Decides whether a binding used as a mask selects another binding. Matches rejects on the first
 * set field that differs and compares group lists entry by entry through AnyGroup.
 */
#include "platform/input/InputBinding.h"

#include "platform/input/InputPath.h"

namespace platform {

namespace {

// Calls f on each non-empty entry of a ";"-separated list; stops when f returns true.
template <class F>
bool AnyGroup(std::string_view list, F&& f) {
    while (!list.empty()) {
        const auto sep = list.find(';');
        const auto item = list.substr(0, sep);
        if (!item.empty() && f(item)) return true;
        // The last entry has no separator after it. "Touch;;Pen" yields "Touch" and "Pen"; spaces
        // are not trimmed.
        if (sep == std::string_view::npos) break;
        list.remove_prefix(sep + 1);
    }
    return false;
}

}  // namespace

InputBinding InputBinding::MaskByGroup(std::string group) {
    InputBinding mask;
    mask.groups = std::move(group);
    return mask;
}

bool InputBinding::Matches(const InputBinding& binding) const {
    // An empty mask field sets no condition, so a mask with no fields set matches every binding.
    if (!path.empty() && !inputpath::EqualsIgnoreCase(path, binding.path)) return false;
    if (!action.empty() && !inputpath::EqualsIgnoreCase(action, binding.action)) return false;
    if (!id.empty() && inputpath::StripBraces(id) != inputpath::StripBraces(binding.id)) return false;
    if (!name.empty() && !inputpath::EqualsIgnoreCase(name, binding.name)) return false;
    if (!groups.empty()) {
        // One common group is enough: "Touch;Pen" matches "pen;Mouse". A mask of only ";" has no
        // entries and matches nothing.
        const bool shared = AnyGroup(groups, [&](std::string_view mine) {
            return AnyGroup(binding.groups, [&](std::string_view theirs) {
                return inputpath::EqualsIgnoreCase(mine, theirs);
            });
        });
        if (!shared) return false;
    }
    return true;
}

}  // namespace platform

#pragma once
// One entry of the options panel: a property (read as text) or an action (run on request),
// with the panel metadata its container declares for it.
#include <functional>
#include <string>

namespace platform::debugpanel {

enum class OptionKind { Property, Action };

struct OptionInfo {
    OptionKind kind = OptionKind::Property;
    // The member name ("RemoveAllSavedData"): what --run-option and look-ups use.
    std::string name;
    // What the panel shows; the name when empty.
    std::string displayName;
    // The group the panel shows it in; "Default" when empty.
    std::string category;
    // Lower first within a category; equal priorities keep the declaration order.
    int sortPriority = 0;

    // Property: the current value as text. Action: what running it does.
    std::function<std::string()> read;
    std::function<void()> invoke;

    const std::string& ShownName() const { return displayName.empty() ? name : displayName; }
    const std::string& ShownCategory() const {
        static const std::string fallback = "Default";
        return category.empty() ? fallback : category;
    }

    static OptionInfo Property(std::string name, std::string category, int sortPriority,
                               std::function<std::string()> read) {
        OptionInfo o;
        o.kind = OptionKind::Property;
        o.name = std::move(name);
        o.category = std::move(category);
        o.sortPriority = sortPriority;
        o.read = std::move(read);
        return o;
    }
    static OptionInfo Action(std::string name, std::string category, int sortPriority,
                             std::function<void()> invoke) {
        OptionInfo o;
        o.kind = OptionKind::Action;
        o.name = std::move(name);
        o.category = std::move(category);
        o.sortPriority = sortPriority;
        o.invoke = std::move(invoke);
        return o;
    }
};

}  // namespace platform::debugpanel

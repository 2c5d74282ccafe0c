#pragma once
// The options panel's registry of option containers: objects that offer properties and
// actions to testers (see OptionInfo). The window panel draws it; `grower --list-options`
// and `--run-option NAME` read it headless.
//
//   auto id = OptionRegistry::Instance().AddContainer("SROptions", options, owner);
//   for (const auto& category : OptionRegistry::Instance().Categories()) ...
//   OptionRegistry::Instance().Invoke("RemoveAllSavedData");
//
// Order: categories by the lowest sort priority among their options, ties in the order the
// categories first appeared; options within a category by sort priority, ties in the order
// they were added. A container keeps its owner alive until it is removed. Names are looked
// up exactly, first among member names, then among display names; the first match in the
// order above wins. Main thread only.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/debugpanel/OptionInfo.h"

namespace platform::debugpanel {

struct OptionCategory {
    std::string name;
    std::vector<const OptionInfo*> options;  // valid until the registry changes
};

class OptionRegistry {
public:
    using ContainerId = std::uint64_t;

    static OptionRegistry& Instance();

    // Adds a container's options; returns the id that removes them again.
    ContainerId AddContainer(std::string name, std::vector<OptionInfo> options,
                             std::shared_ptr<void> owner = {});
    // Removes a container; false when the id is unknown.
    bool RemoveContainer(ContainerId id);
    void Clear();

    std::size_t ContainerCount() const { return _containers.size(); }
    std::vector<OptionCategory> Categories() const;
    // nullptr when no option has this name.
    const OptionInfo* Find(const std::string& name) const;

    // Runs the action of this name; false (nothing run) when there is none.
    bool Invoke(const std::string& name) const;

    // One line per option, in panel order: "<category> | <name> | <value>", the value being
    // the property's text or "(action)".
    std::vector<std::string> ListLines() const;
    static std::string ValueText(const OptionInfo& option);

    // Raised after a container is added or removed.
    Notification<> changed;

private:
    struct Container {
        ContainerId id;
        std::string name;
        std::vector<OptionInfo> options;
        std::shared_ptr<void> owner;
    };
    std::vector<Container> _containers;
    ContainerId _nextId = 0;
};

// The headless commands of `grower`, on the current registry.
// Prints ListLines to `out`; returns exit code 0.
int ListOptions(std::ostream& out);
// Runs the action; returns 0, 1 when the action logged a warning or an error (it threw, or
// could not do its work: "The option action '<name>' failed; see the log" goes to `err`), or 2
// after writing "No option action named '<name>'" (and the known actions) to `err`.
int RunOption(const std::string& name, std::ostream& err);

}  // namespace platform::debugpanel

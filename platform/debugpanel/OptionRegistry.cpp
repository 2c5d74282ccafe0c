/*
 * Keeps option containers in the order they were added and derives the sorted panel view from them
 * on demand. Adding, removing and clearing alter the list first and then raise `changed`, so a
 * listener that reads the registry sees the new state. Categories regroups and sorts on each call,
 * and lookup, listing and the error text of RunOption walk its result, so they agree on order. The
 * option pointers it hands out point into the stored containers and must be used before the next
 * change. The two free functions at the end turn listing and invoking into exit codes.
 */
#include "platform/debugpanel/OptionRegistry.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace platform::debugpanel {

OptionRegistry& OptionRegistry::Instance() {
    static OptionRegistry registry;
    return registry;
}

OptionRegistry::ContainerId OptionRegistry::AddContainer(std::string name, std::vector<OptionInfo> options,
                                                         std::shared_ptr<void> owner) {
    // Incremented before use, so the first id is 1 and a caller may keep 0 for "none". Removal
    // gives no number back, so a stale id cannot remove a later container.
    const ContainerId id = ++_nextId;
    _containers.push_back(Container{id, std::move(name), std::move(options), std::move(owner)});
    changed.Raise();
    return id;
}

bool OptionRegistry::RemoveContainer(ContainerId id) {
    auto it =
        std::find_if(_containers.begin(), _containers.end(), [id](const Container& c) { return c.id == id; });
    if (it == _containers.end()) return false;
    // Also drops the registry's share of the owner, before listeners hear of the change.
    _containers.erase(it);
    changed.Raise();
    return true;
}

void OptionRegistry::Clear() {
    // Clearing an empty registry raises nothing, so listeners are not woken without a change.
    if (_containers.empty()) return;
    _containers.clear();
    changed.Raise();
}

std::vector<OptionCategory> OptionRegistry::Categories() const {
    struct Entry {
        const OptionInfo* option;
        std::size_t order;
    };
    struct Group {
        OptionCategory category;
        std::vector<Entry> entries;
        int lowest = 0;
    };
    std::vector<Group> groups;
    std::size_t order = 0;
    for (const Container& c : _containers)
        for (const OptionInfo& o : c.options) {
            // A linear search keeps the groups in order of first appearance, which the stable sort
            // below relies on for ties.
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& x) { return x.category.name == o.ShownCategory(); });
            if (g == groups.end()) {
                groups.push_back(Group{OptionCategory{o.ShownCategory(), {}}, {}, o.sortPriority});
                g = groups.end() - 1;
            }
            // One low option pulls its whole category forward. With A/5, B/3, A/1 added in that
            // order, A ends with lowest 1 and B with 3, so A comes first and lists its options as
            // 1, 5.
            g->lowest = std::min(g->lowest, o.sortPriority);
            g->entries.push_back(Entry{&o, order++});
        }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.lowest < b.lowest; });
    std::vector<OptionCategory> out;
    out.reserve(groups.size());
    for (Group& g : groups) {
        std::stable_sort(g.entries.begin(), g.entries.end(), [](const Entry& a, const Entry& b) {
            return a.option->sortPriority < b.option->sortPriority;
        });
        for (const Entry& e : g.entries) g.category.options.push_back(e.option);
        out.push_back(std::move(g.category));
    }
    return out;
}

// Two full passes, so a member name in the last category still beats a display name in the first.
// The result outlives the local category list because it points at the registry's own option.
const OptionInfo* OptionRegistry::Find(const std::string& name) const {
    const std::vector<OptionCategory> categories = Categories();
    for (const auto& c : categories)
        for (const OptionInfo* o : c.options)
            if (o->name == name) return o;
    for (const auto& c : categories)
        for (const OptionInfo* o : c.options)
            if (o->ShownName() == name) return o;
    return nullptr;
}

bool OptionRegistry::Invoke(const std::string& name) const {
    const OptionInfo* option = Find(name);
    // A property, or an action with no function set, counts as not found: nothing runs.
    if (option == nullptr || option->kind != OptionKind::Action || !option->invoke) return false;
    // Copied first: the action may change the registry (and so free the option).
    const std::function<void()> action = option->invoke;
    // Needed in the catch block, where `option` may already be gone.
    const std::string memberName = option->name;
    try {
        action();
    } catch (const std::exception& e) {
        Log::Error("Option " + memberName + " failed: " + e.what());
    }
    // True means the action was started, even if it threw. RunOption tells failure apart by the
    // log counts.
    return true;
}

std::string OptionRegistry::ValueText(const OptionInfo& option) {
    if (option.kind == OptionKind::Action) return "(action)";
    if (!option.read) return "";
    try {
        return option.read();
    } catch (const std::exception& e) {
        Log::Error("Option " + option.name + " could not be read: " + e.what());
        // A reader that throws a standard exception costs only its own value; ListLines and the
        // panel carry on with the next option.
        return "(unreadable)";
    }
}

std::vector<std::string> OptionRegistry::ListLines() const {
    std::vector<std::string> lines;
    for (const auto& c : Categories())
        for (const OptionInfo* o : c.options)
            lines.push_back(c.name + " | " + o->ShownName() + " | " + ValueText(*o));
    return lines;
}

int ListOptions(std::ostream& out) {
    for (const std::string& line : OptionRegistry::Instance().ListLines()) out << line << '\n';
    out.flush();
    return 0;
}

int RunOption(const std::string& name, std::ostream& err) {
    const OptionRegistry& registry = OptionRegistry::Instance();
    // Actions return nothing; one that failed (threw, or could not do its work) says so in the
    // log, and the command must not report success then.
    const auto problems = [] { return Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error); };
    // Success is judged by comparison: with 3 problems logged before and 4 after, the action ran
    // but the result is 1. Earlier warnings do not count against it.
    const std::uint64_t before = problems();
    if (registry.Invoke(name)) {
        if (problems() == before) return 0;
        err << "The option action '" << name << "' failed; see the log\n";
        return 1;
    }
    err << "No option action named '" << name << "'";
    std::string known;
    // Lists member names, the ones Find tries first, in panel order and joined as "a, b".
    for (const auto& c : registry.Categories())
        for (const OptionInfo* o : c.options)
            if (o->kind == OptionKind::Action) known += (known.empty() ? "" : ", ") + o->name;
    if (!known.empty()) err << "; actions: " << known;
    err << '\n';
    return 2;
}

}  // namespace platform::debugpanel

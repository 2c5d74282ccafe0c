/*
 * Drives the process-wide option registry through its public calls: containers of actions and
 * properties go in, then are listed by category, run by name or removed. Since every test shares
 * the one instance, the fixture empties it before and after each test. Actions leave their mark in
 * a list on the fixture or act on the registry itself, which lets the tests tell a real run from a
 * mere lookup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/debugpanel/OptionRegistry.h"

using platform::debugpanel::OptionCategory;
using platform::debugpanel::OptionInfo;
using platform::debugpanel::OptionRegistry;

namespace {

class Registry : public ::testing::Test {
protected:
    Registry() {
        platform::Log::SetConsoleEnabled(false);
        OptionRegistry::Instance().Clear();
    }
    // Registered actions may capture the fixture, so they are dropped here while its members still
    // exist; the next test would otherwise inherit callbacks with dangling pointers.
    ~Registry() override { OptionRegistry::Instance().Clear(); }

    static std::vector<std::string> Names(const OptionCategory& c) {
        std::vector<std::string> out;
        for (const auto* o : c.options) out.push_back(o->ShownName());
        return out;
    }
    OptionRegistry& registry = OptionRegistry::Instance();
    // Filled by the actions as they run, in call order.
    std::vector<std::string> ran;
};

}  // namespace

TEST_F(Registry, CategoriesAndOptionsFollowSortPriorityThenDeclarationOrder) {
    // The name is copied into the inner lambda because the stored action outlives this call.
    auto act = [this](std::string n) { return [this, n] { ran.push_back(n); }; };
    registry.AddContainer("A", {OptionInfo::Action("Late", "Second", 2, act("Late")),
                                OptionInfo::Property("Version", "First", 0, [] { return "1.0.0"; }),
                                OptionInfo::Action("Reset", "First", 1, act("Reset")),
                                OptionInfo::Property("Build", "First", 0, [] { return "0"; }),
                                OptionInfo::Action("Early", "Second", 2, act("Early")),
                                OptionInfo::Action("Loose", "", 5, act("Loose"))});
    const auto categories = registry.Categories();
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0].name, "First");
    // Version and Build share priority 0 and keep their declaration order; Reset has 1 and comes
    // last although it was declared between them.
    EXPECT_EQ(Names(categories[0]), (std::vector<std::string>{"Version", "Build", "Reset"}));
    EXPECT_EQ(categories[1].name, "Second");
    EXPECT_EQ(Names(categories[1]), (std::vector<std::string>{"Late", "Early"}));
    EXPECT_EQ(categories[2].name, "Default");

    // A property's line ends in the value its getter returns, an action's in a fixed marker, so
    // listing runs no action.
    EXPECT_EQ(registry.ListLines(),
              (std::vector<std::string>{"First | Version | 1.0.0", "First | Build | 0",
                                        "First | Reset | (action)", "Second | Late | (action)",
                                        "Second | Early | (action)", "Default | Loose | (action)"}));
}

TEST_F(Registry, RunOptionRunsActionsOnlyAndNamesTheKnownOnes) {
    OptionInfo shown =
        OptionInfo::Action("SendCustomEvent", "Analytics", 2, [this] { ran.push_back("custom"); });
    // Set apart from the name so that both spellings can be tried below.
    shown.displayName = "Send Custom Event";
    registry.AddContainer(
        "A", {shown, OptionInfo::Property("Version", "Lite", 0, [] { return "1"; }),
              OptionInfo::Action("Throws", "Lite", 0, [] { throw std::runtime_error("boom"); })});
    std::ostringstream err;
    EXPECT_EQ(platform::debugpanel::RunOption("SendCustomEvent", err), 0);
    EXPECT_EQ(platform::debugpanel::RunOption("Send Custom Event", err), 0);  // by display name too
    EXPECT_EQ(ran, (std::vector<std::string>{"custom", "custom"}));
    EXPECT_TRUE(err.str().empty());

    EXPECT_EQ(platform::debugpanel::RunOption("Version", err), 2);  // a property is not run
    // The hint leaves out the property and follows category order, not the order of adding: Throws
    // has priority 0, SendCustomEvent 2. It shows the plain name, not the display name.
    EXPECT_EQ(err.str(), "No option action named 'Version'; actions: Throws, SendCustomEvent\n");

    platform::LogCapture log;
    EXPECT_EQ(platform::debugpanel::RunOption("Throws", err), 1);  // a failed action is no success
    EXPECT_TRUE(log.Contains("Option Throws failed: boom", platform::LogLevel::Error));
    // Searched rather than compared, since the stream still holds the message from the failed
    // Version call.
    EXPECT_NE(err.str().find("The option action 'Throws' failed; see the log\n"), std::string::npos);
}

TEST_F(Registry, ContainersKeepTheirOwnerUntilRemoved) {
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    int changes = 0;
    registry.changed.Join([&] { ++changes; });
    // The only strong reference moves into the registry, so the weak pointer shows exactly when
    // the registry lets go.
    const auto id = registry.AddContainer(
        "Owned", {OptionInfo::Property("Value", "C", 0, [] { return "x"; })}, std::move(owner));
    EXPECT_FALSE(watch.expired());
    EXPECT_NE(registry.Find("Value"), nullptr);
    EXPECT_TRUE(registry.RemoveContainer(id));
    EXPECT_FALSE(registry.RemoveContainer(id));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(registry.Find("Value"), nullptr);
    // One change for the add and one for the first removal; the second removal finds nothing and
    // reports nothing.
    EXPECT_EQ(changes, 2);
    // The handler refers to a local counter and must be gone before this scope ends.
    registry.changed.Clear();
}

TEST_F(Registry, AnActionMayRemoveItsOwnContainer) {
    // Declared first and captured by reference, because the action exists before AddContainer
    // returns the id it needs.
    OptionRegistry::ContainerId id = 0;
    id = registry.AddContainer("Self",
                               {OptionInfo::Action("Leave", "C", 0, [&] { registry.RemoveContainer(id); })});
    // The action destroys its own registration while running, and the call must still return true.
    EXPECT_TRUE(registry.Invoke("Leave"));
    EXPECT_EQ(registry.ContainerCount(), 0u);
}

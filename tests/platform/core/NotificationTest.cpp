// Notifications: join order, leave, set, and changes made while raising.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Notification.h"

using platform::Notification;

namespace {

// Checks the listener list of a notification by letting small lambdas write to local vectors or
// counters and comparing those with the calls expected. Each test builds its own notification, so
// no state is shared between tests. The later tests change the list from inside a listener: a
// raise under way keeps the listeners it started with, and the change shows from the next raise
// on.
TEST(NotificationTest, RaisesInJoinOrderAndLeaveRemovesOnlyThatListener) {
    Notification<float> n;
    std::vector<std::string> calls;
    n.Join([&](float v) { calls.push_back("a" + std::to_string(static_cast<int>(v))); });
    const auto b = n.Join([&](float v) { calls.push_back("b" + std::to_string(static_cast<int>(v))); });
    n.Join([&](float v) { calls.push_back("c" + std::to_string(static_cast<int>(v))); });
    n.Raise(1);
    n.Leave(b);
    n.Leave(b);      // leaving twice is harmless
    n.Leave(12345);  // so is an unknown token
    n(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST(NotificationTest, SetReplacesEveryListenerAndEmptySetClears) {
    Notification<> n;
    int first = 0, second = 0;
    n.Join([&] { ++first; });
    n.Join([&] { ++first; });
    n.Set([&] { ++second; });
    n.Raise();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    n.Set(nullptr);
    EXPECT_FALSE(n.HasListeners());
    n.Raise();  // no listener: nothing happens
    EXPECT_EQ(second, 1);
}

TEST(NotificationTest, ChangesDuringRaiseTakeEffectFromTheNextRaise) {
    Notification<> n;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference: the token is assigned
    // after that listener has joined, yet it is in place by the time the raise runs.
    Notification<>::Token b = 0;
    n.Join([&] {
        calls.push_back("a");
        n.Leave(b);
        n.Join([&] { calls.push_back("late"); });
    });
    b = n.Join([&] { calls.push_back("b"); });
    n.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    n.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST(NotificationTest, SetAndNestedRaiseInsideRaise) {
    Notification<int> n;
    std::vector<int> calls;
    n.Join([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) n.Raise(1);  // re-entrant raise sees the same listeners
    });
    n.Join([&](int depth) {
        calls.push_back(10 + depth);
        if (depth == 0) n.Set([&](int d) { calls.push_back(100 + d); });
    });
    n.Raise(0);
    // The first listener pushes 0 and raises again with 1, which runs both listeners to the end
    // (1, 11) before the outer raise goes on to the second one (10). The replacement made there is
    // first heard in the next raise, as 100.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 10}));
    calls.clear();
    n.Raise(0);
    EXPECT_EQ(calls, (std::vector<int>{100}));
}

TEST(NotificationTest, CopyIsIndependent) {
    Notification<> n;
    int calls = 0;
    const auto t = n.Join([&] { ++calls; });
    Notification<> copy = n;
    n.Leave(t);
    copy.Raise();
    n.Raise();
    EXPECT_EQ(calls, 1);
}

}  // namespace

// The service registry: keyed by the type written at the call, first registration wins.
#include <gtest/gtest.h>

#include "lite/antipattern/ServiceLocator.h"
#include "platform/core/Log.h"

using Ombrevale::Lite::AntiPattern::ServiceLocator;

namespace LiteTest {
struct IClock {
    virtual ~IClock() = default;
    virtual int Now() const = 0;
};
// The number given to the constructor tells two registered clocks apart, so a test can see which
// one a lookup returned.
struct FixedClock : IClock {
    explicit FixedClock(int t) : t(t) {}
    int Now() const override { return t; }
    int t;
};
struct Unregistered {};
}  // namespace LiteTest

namespace {

TEST(ServiceLocator, KeepsTheFirstServiceOfATypeAndLooksItUpByTheDeclaredType) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture log;
    ServiceLocator& locator = ServiceLocator::Instance();
    EXPECT_EQ(&locator, &ServiceLocator::Instance());

    locator.RegisterService<LiteTest::IClock>(std::make_shared<LiteTest::FixedClock>(1));
    // Both calls name IClock, so this one meets a key already taken. It logs the warning, and the
    // lookup below still reads 1; a registry that replaced the entry would give 2.
    locator.RegisterService<LiteTest::IClock>(std::make_shared<LiteTest::FixedClock>(2));
    EXPECT_TRUE(
        log.Contains("Service of type LiteTest::IClock already registered!", platform::LogLevel::Warning));

    std::shared_ptr<LiteTest::IClock> clock;
    ASSERT_TRUE(locator.TryGetService(clock));
    EXPECT_EQ(clock->Now(), 1);

    // Registered as the interface, so the concrete type is not found.
    auto concrete = std::make_shared<LiteTest::FixedClock>(3);
    // The pointer goes in holding a clock, so the null check that follows shows that a failed
    // lookup clears its argument and does not just leave it alone.
    EXPECT_FALSE(locator.TryGetService(concrete));
    EXPECT_EQ(concrete, nullptr);
    EXPECT_TRUE(log.Contains("Service of type LiteTest::FixedClock not found!", platform::LogLevel::Warning));

    std::shared_ptr<LiteTest::Unregistered> none;
    EXPECT_FALSE(locator.TryGetService(none));
    EXPECT_TRUE(
        log.Contains("Service of type LiteTest::Unregistered not found!", platform::LogLevel::Warning));
}

TEST(ServiceLocator, HoldsIndestructibleObjectsOnceUntilReleased) {
    ServiceLocator& locator = ServiceLocator::Instance();
    auto obj = std::make_shared<int>(5);
    std::weak_ptr<int> watch = obj;
    locator.AddToIndestructible(obj);
    locator.AddToIndestructible(obj);
    // One owner is obj and the other is the registry; a second entry for the same object would
    // make the count 3.
    EXPECT_EQ(obj.use_count(), 2);
    obj.reset();
    EXPECT_FALSE(watch.expired());  // the registry keeps it alive
    // The pointer from lock() lives only until the end of this statement, so the weak pointer
    // expires only if the registry has dropped its own share too.
    locator.RemoveFromNonDestroyable(watch.lock());
    EXPECT_TRUE(watch.expired());
    locator.RemoveFromNonDestroyable(std::make_shared<int>(1));  // not held: nothing happens
}

}  // namespace

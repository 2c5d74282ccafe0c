/*
 * Checks how rx streams deliver values without an engine: publication is synchronous, so a
 * callback has run by the time OnNext, SetValue or Publish returns. Subscribing yields a
 * Disposable that ends the subscription, alone or through a CompositeDisposable. Many tests change
 * the subscriber list from inside a callback, by adding, disposing, publishing again or destroying
 * the source, and fix what the publication in progress then does. The callbacks hold references to
 * locals of their test, so the order in which those locals are declared matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rx/Rx.h"

using namespace platform::rx;

TEST(Subject, CallsSubscribersInSubscriptionOrderAndReplaysNothing) {
    Subject<int> subject;
    std::vector<std::string> calls;
    subject.OnNext(1);  // nobody listens yet
    auto a = subject.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = subject.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    subject.OnNext(2);
    a.Dispose();
    subject.OnNext(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "b3"}));
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST(Subject, UnitSubjectTakesCallbacksWithoutArguments) {
    Subject<Unit> subject;
    int count = 0;
    // A callback without parameters is accepted for Unit. The dropped handle leaves the
    // subscription in place, so both OnNext forms reach it.
    subject.Subscribe([&] { ++count; });
    subject.OnNext();
    subject.OnNext(Unit{});
    EXPECT_EQ(count, 2);
}

TEST(Subject, SubscriberAddedDuringPublicationGetsOnlyTheNextValue) {
    Subject<int> subject;
    std::vector<int> late;
    bool added = false;
    subject.Subscribe([&](int) {
        // Without this flag the second value would add another subscriber. The one added during
        // value 1 must miss that value and start with 2.
        if (added) return;
        added = true;
        subject.Subscribe([&](int v) { late.push_back(v); });
    });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(late, std::vector<int>{2});
}

TEST(Subject, SubscriberDisposedDuringPublicationGetsNothingMore) {
    Subject<int> subject;
    std::vector<std::string> calls;
    // Both handles are declared ahead of the callbacks that dispose them. They can be filled after
    // Subscribe returns because a Subject calls nobody while subscribing, so they are set before
    // the first OnNext.
    Disposable second;
    Disposable self;
    self = subject.Subscribe([&](int v) {
        calls.push_back("self" + std::to_string(v));
        self.Dispose();  // disposing itself while being called
    });
    subject.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.Dispose();  // not yet reached in this publication
    });
    second = subject.Subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    subject.Subscribe([&](int v) { calls.push_back("last" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    // "second" never appears, although it was subscribed when value 1 went out: a disposal takes
    // effect at once for those not yet reached. Removing "self" in the middle of its own call must
    // not make the loop skip "first".
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "first1", "last1", "first2", "last2"}));
    EXPECT_EQ(subject.ObserverCount(), 2u);
}

TEST(Subject, ReentrantPublicationCompletesBeforeTheOuterOneContinues) {
    Subject<int> subject;
    std::vector<std::string> calls;
    subject.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // The condition ends the recursion: the inner OnNext(2) reaches both subscribers before
        // the outer call gets to "b". A later subscriber can thus see 2 before 1.
        if (v == 1) subject.OnNext(2);
    });
    subject.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(Subject, SubscriberMayDestroyTheSubjectItListensTo) {
    auto subject = std::make_unique<Subject<int>>();
    Disposable handle;
    int calls = 0;
    // Destroys the subject while its own OnNext is on the stack, so the publication must not rely
    // on the subject's memory after a callback returns.
    subject->Subscribe([&](int) { subject.reset(); });
    handle = subject->Subscribe([&](int) { ++calls; });
    // Taken while the subject still exists and used after it is gone: the stream must notice that,
    // and answers a subscription with an empty handle.
    Stream<int> stream = subject->AsObservable();
    subject->OnNext(1);
    EXPECT_EQ(subject, nullptr);
    EXPECT_EQ(calls, 1);  // the publication in progress finishes
    handle.Dispose();     // the subject is gone: nothing to undo
    EXPECT_TRUE(stream.Subscribe([](int) {}).IsEmpty());
}

TEST(ReactiveProperty, NewSubscriberGetsCurrentValueThenChangesButNotEqualValues) {
    ReactiveProperty<int> property(5);
    std::vector<int> seen;
    property.Subscribe([&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{5});
    property.SetValue(5);  // equal: no publication
    property.SetValue(7);
    property.SetValueAndForceNotify(7);
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 7}));

    std::vector<int> later;
    // A late subscriber gets the current value alone, not the earlier 5 or the repeated 7.
    property.Subscribe([&](int v) { later.push_back(v); });
    EXPECT_EQ(later, std::vector<int>{7});
    EXPECT_EQ(property.Value(), 7);
}

TEST(ReactiveProperty, ChangeMadeByTheFirstDeliveryReachesTheNewSubscriber) {
    ReactiveProperty<bool> property(false);
    std::vector<bool> seen;
    property.Subscribe([&](bool v) {
        seen.push_back(v);
        // This runs inside Subscribe, during the first delivery. The new subscriber has to be
        // registered before that delivery, or the change to true would pass it by. On true nothing
        // is set, so the exchange ends there.
        if (!v) property.SetValue(true);
    });
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(Stream, WhereAndSelectFilterAndMapValues) {
    ReactiveProperty<bool> initialized(false);
    std::vector<bool> trues;
    // The property's initial false goes through the filter like any other value and is dropped, so
    // subscribing adds nothing to `trues`. The two entries are the two changes to true, with a
    // change to false between them.
    initialized.Where([](bool v) { return v; }).Subscribe([&](bool v) { trues.push_back(v); });
    initialized.SetValue(true);
    initialized.SetValue(false);
    initialized.SetValue(true);
    EXPECT_EQ(trues, (std::vector<bool>{true, true}));

    Subject<int> numbers;
    std::vector<std::string> texts;
    // The filter sees the source's numbers and the mapping sees what is left: 1 and 3 are dropped,
    // 2 becomes "20" and 4 becomes "40".
    auto handle = numbers.AsObservable()
                      .Where([](int v) { return v % 2 == 0; })
                      .Select([](int v) { return std::to_string(v * 10); })
                      .Subscribe([&](const std::string& s) { texts.push_back(s); });
    for (int i = 1; i <= 4; ++i) numbers.OnNext(i);
    handle.Dispose();
    numbers.OnNext(6);
    EXPECT_EQ(texts, (std::vector<std::string>{"20", "40"}));
    // Disposing the handle at the end of the chain must reach back through both steps and unhook
    // from the source.
    EXPECT_FALSE(numbers.HasObservers());
}

TEST(Disposable, DisposesOnceFromAnyCopyAndEmptyHandlesAreHarmless) {
    int disposed = 0;
    Disposable d = Disposable::Create([&] { ++disposed; });
    // A copy refers to the same subscription and not to a second one, so whichever copy is
    // disposed first does the work and the others then report it as disposed.
    Disposable copy = d;
    EXPECT_FALSE(d.IsDisposed());
    copy.Dispose();
    d.Dispose();
    EXPECT_EQ(disposed, 1);
    EXPECT_TRUE(d.IsDisposed());
    Disposable().Dispose();
}

TEST(CompositeDisposable, DisposesInOrderAndDisposesLateAdditionsAtOnce) {
    std::vector<int> order;
    {
        CompositeDisposable group;
        Disposable::Create([&] { order.push_back(1); }).AddTo(group);
        group.Add(Disposable::Create([&] { order.push_back(2); }));
        // Clear disposes 1 and 2 in the order they were added, and the group still accepts 3.
        // After Dispose the group is closed, which is why 4 and 99 run inside Add, ahead of the 5
        // pushed after them.
        group.Clear();  // ends both, stays usable
        group.Add(Disposable::Create([&] { order.push_back(3); }));
        group.Dispose();
        EXPECT_TRUE(group.IsDisposed());
        group.Add(Disposable::Create([&] { order.push_back(4); }));
        group.Add(Disposable::Create([&] { order.push_back(99); }));
        order.push_back(5);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 99, 5}));

    std::vector<int> byDestruction;
    {
        // Declared before the subject and so destroyed after it: the group then disposes a handle
        // whose subject is already gone, which has to be harmless.
        CompositeDisposable group;
        Subject<int> s;
        s.Subscribe([&](int v) { byDestruction.push_back(v); }).AddTo(group);
        s.OnNext(1);
        {
            CompositeDisposable inner;
            // Adds 100 to tell the two subscribers apart: value 2 gives 2 and 102, while value 3
            // gives just 3 because the inner group has ended by then.
            s.Subscribe([&](int v) { byDestruction.push_back(100 + v); }).AddTo(inner);
            s.OnNext(2);
        }  // the inner group's subscription ends here
        s.OnNext(3);
    }
    EXPECT_EQ(byDestruction, (std::vector<int>{1, 2, 102, 3}));
}

// The message's type alone selects the receivers, so this and Coins need to be separate types
// although both hold a single int.
struct LevelWon {
    int level;
};
struct Coins {
    int amount;
};

TEST(MessageBroker, DeliversByTypeToCurrentReceiversOnly) {
    MessageBroker broker;
    broker.Publish(LevelWon{1});  // no receiver yet: nothing happens
    std::vector<int> levels;
    int coinMessages = 0;
    auto h = broker.Receive<LevelWon>().Subscribe([&](const LevelWon& m) { levels.push_back(m.level); });
    broker.Receive<Coins>().Subscribe([&] { ++coinMessages; });
    broker.Publish(LevelWon{2});
    broker.Publish(Coins{10});
    h.Dispose();
    broker.Publish(LevelWon{3});
    EXPECT_EQ(levels, std::vector<int>{2});
    EXPECT_EQ(coinMessages, 1);

    // Both accessors must lead to one broker; otherwise a message published through one would miss
    // the receivers registered through the other.
    EXPECT_EQ(&MessageBroker::Default(), MessageBroker::DefaultShared().get());
}

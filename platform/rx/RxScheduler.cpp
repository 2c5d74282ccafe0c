/*
 * Runs timers and per-frame observers from one afterFrame hook. ScheduleAt puts a timer into the
 * sorted list, or into a waiting list while timers are firing; AfterFrame fires the due ones,
 * drops the spent ones, merges the waiting ones and only then publishes the frame number. A handle
 * cancels by clearing the timer's active flag, and firing clears the same flag.
 */
#include "platform/rx/RxScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/Time.h"

namespace platform::rx {

namespace {

constexpr double dueSlack = 1e-6;

template <class Timer>
class TimerHandle final : public IDisposable {
public:
    explicit TimerHandle(const std::shared_ptr<Timer>& timer) : _timer(timer) {}
    void Dispose() override {
        if (auto t = _timer.lock()) t->active = false;  // removed by the scheduler's next pass
    }

private:
    std::weak_ptr<Timer> _timer;
};

}  // namespace

RxScheduler::RxScheduler(Engine& engine)
    : _engine(engine), _frames(std::make_shared<detail::ObserverList<std::int64_t>>()) {
    _hook = _engine.FrameHooks().afterFrame.Join([this] { AfterFrame(); });
}

RxScheduler::~RxScheduler() { _engine.FrameHooks().afterFrame.Leave(_hook); }

Disposable RxScheduler::ScheduleAt(double dueTime, std::function<void()> action) {
    auto timer = std::make_shared<Timer>(Timer{dueTime, _nextOrder++, std::move(action), true});
    Disposable handle(std::make_shared<TimerHandle<Timer>>(timer));
    if (_firing)
        _incoming.push_back(std::move(timer));
    else
        Insert(std::move(timer));
    return handle;
}

Disposable RxScheduler::EveryFrame(std::function<void(const std::int64_t&)> observer) {
    return detail::ObserverList<std::int64_t>::Add(_frames, std::move(observer));
}

std::size_t RxScheduler::PendingTimerCount() const {
    std::size_t n = 0;
    for (const auto& t : _timers) n += t->active ? 1 : 0;
    for (const auto& t : _incoming) n += t->active ? 1 : 0;
    return n;
}

void RxScheduler::Insert(std::shared_ptr<Timer> timer) {
    // Order numbers are unique, so no two timers compare equal: with dues 1.0 (order 0) and 2.0
    // (order 1) in the list, a new 1.0 (order 2) lands between them.
    auto at = std::upper_bound(_timers.begin(), _timers.end(), timer, [](const auto& a, const auto& b) {
        return a->due < b->due || (a->due == b->due && a->order < b->order);
    });
    _timers.insert(at, std::move(timer));
}

void RxScheduler::AfterFrame() {
    const double now = Time::GameTimeAsDouble();
    {
        _firing = true;
        struct Done {
            RxScheduler* s;
            // Runs even when an action throws, so timers started afterwards go straight into the
            // sorted list again.
            ~Done() { s->_firing = false; }
        } done{this};
        std::size_t due = 0;
        while (due < _timers.size() && now + dueSlack >= _timers[due]->due) ++due;
        for (std::size_t i = 0; i < due; ++i) {
            Timer& t = *_timers[i];  // the list does not change while firing
            if (!t.active) continue;
            // Cleared before the call, so PendingTimerCount no longer counts this timer and
            // disposing its handle from inside the action changes nothing.
            t.active = false;
            auto action = std::move(t.action);
            t.action = nullptr;
            action();
        }
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return !t->active; }),
                  _timers.end());
    if (!_incoming.empty()) {
        for (auto& t : _incoming)
            if (t->active) Insert(std::move(t));
        _incoming.clear();
    }

    if (_frames->Count() > 0) {
        // Keeps the list alive through Publish even if an observer destroys the scheduler.
        auto keep = _frames;
        const std::int64_t frame = Time::FrameCount();
        keep->Publish(frame);
    }
}

}  // namespace platform::rx

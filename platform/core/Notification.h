#pragma once
// A multicast callback field. Listeners join and leave; Set replaces every listener;
// Raise calls them in the order in which they joined; raising without listeners does
// nothing. A listener that leaves (or joins) during a raise takes effect from the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Notification {
public:
    using Callback = std::function<void(Args...)>;
    // Identifies one joined listener, so that it can leave.
    using Token = std::uint64_t;

    Notification() = default;
    Notification(const Notification& o) : _listeners(o._listeners), _next(o._next) {}
    Notification& operator=(const Notification& o) {
        _listeners = o._listeners;
        _next = o._next;
        return *this;
    }

    Token Join(Callback cb) {
        const Token t = ++_next;
        _listeners.push_back(std::make_shared<const Listener>(Listener{t, std::move(cb)}));
        return t;
    }
    void Leave(Token t) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if ((*it)->token == t) {
                _listeners.erase(it);
                return;
            }
    }
    // Replaces every listener with this one (an empty callback clears the notification).
    Token Set(Callback cb) {
        _listeners.clear();
        if (!cb) return 0;
        return Join(std::move(cb));
    }
    void Clear() { _listeners.clear(); }
    bool HasListeners() const { return !_listeners.empty(); }
    std::size_t Count() const { return _listeners.size(); }

    // Calls the listeners joined when the raise began. The outermost raise reuses one buffer,
    // so raising every frame allocates nothing; the notification must outlive its raise.
    void Raise(Args... args) const {
        if (_listeners.empty()) return;
        if (_raising) {
            const auto snapshot = _listeners;  // a raise inside a raise: rare, may allocate
            for (const auto& l : snapshot) l->cb(args...);
            return;
        }
        struct Scope {
            const Notification* n;
            ~Scope() {
                n->_scratch.clear();
                n->_raising = false;
            }
        } scope{this};
        _raising = true;
        _scratch.assign(_listeners.begin(), _listeners.end());
        for (std::size_t i = 0; i < _scratch.size(); ++i) _scratch[i]->cb(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Listener {
        Token token;
        Callback cb;
    };
    std::vector<std::shared_ptr<const Listener>> _listeners;
    Token _next = 0;
    mutable std::vector<std::shared_ptr<const Listener>> _scratch;
    mutable bool _raising = false;
};

}  // namespace platform

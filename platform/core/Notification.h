#pragma once
// A multicast callback field. Listeners join and leave; Set replaces every listener;
// Raise calls them in the order in which they joined; raising without listeners does
// nothing. A listener that leaves (or joins) during a raise takes effect from the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Notification {
public:
    using Callback = std::function<void(Args...)>;
    // Identifies one joined listener, so that it can leave.
    using Token = std::uint64_t;

    Token Join(Callback cb) {
        const Token t = ++_next;
        _listeners.push_back({t, std::move(cb)});
        return t;
    }
    void Leave(Token t) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->token == t) {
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

    void Raise(Args... args) const {
        if (_listeners.empty()) return;
        const auto snapshot = _listeners;
        for (const auto& l : snapshot) l.cb(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Listener {
        Token token;
        Callback cb;
    };
    std::vector<Listener> _listeners;
    Token _next = 0;
};

}  // namespace platform

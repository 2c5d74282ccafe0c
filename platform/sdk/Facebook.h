#pragma once
// A stand-in for the Facebook SDK with the calls a game makes on it.
//
// The SDK reads its own settings (app id, client token), given with Configure. Init starts
// it asynchronously: the start-up completes in the frame step after the engine's next
// frame has begun (never inside the Init call), succeeds when the settings hold an app id
// and fails otherwise, and then calls the completion handler once. ActivateApp records an
// app activation ("activate_app", event id "fb_mobile_activate_app") in the outbox
// database (Outbox.h); before a successful start it records nothing and logs a warning. An
// activation the outbox cannot take is kept and stored with the next one.
//
// The SDK's state belongs to the current engine. Nothing here logs the app id or token.
#include <functional>
#include <string>

namespace platform::sdk {

struct FacebookSettings {
    std::string appId;
    std::string clientToken;
};

class Facebook {
public:
    static constexpr const char* serviceName = "facebook";

    static void Configure(const FacebookSettings& settings);
    static bool IsInitialized();
    // A second Init while starting or started is ignored (logged); its handler is not called.
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();

    Facebook() = delete;
};

}  // namespace platform::sdk

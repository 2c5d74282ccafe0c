#pragma once
// The game's input actions: a typed wrapper around the action asset the game carries as an
// embedded JSON text. It builds the asset once, looks its maps and actions up once (a
// missing name throws the input system's not-found error), and offers them as typed views:
//
//   InputActions actions;
//   actions.Game().ScreenTouch().started.Join(...);
//   actions.Player().Enable();
//
// The asset has two maps: "Player" (the drag "Aim" and the press-and-hold "Shoot") and
// "Game" (the button "ScreenTouch" that starts a level). A new set has no map enabled.
// The set owns its asset; Dispose() (or destruction) releases it.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputActionMap.h"

class InputActions {
public:
    using CallbackContext = platform::InputAction::CallbackContext;

    // Receivers of the "Player" map's callbacks (see PlayerActions::SetCallbacks).
    class IPlayerActions {
    public:
        virtual ~IPlayerActions() = default;
        virtual void OnAim(const CallbackContext& context) = 0;
        virtual void OnShoot(const CallbackContext& context) = 0;
    };
    // Receivers of the "Game" map's callbacks (see GameActions::SetCallbacks).
    class IGameActions {
    public:
        virtual ~IGameActions() = default;
        virtual void OnScreenTouch(const CallbackContext& context) = 0;
    };

    // The "Player" map of one set.
    struct PlayerActions {
        InputActions* m_Wrapper;
        platform::InputAction& Aim() const { return *m_Wrapper->m_Player_Aim; }
        platform::InputAction& Shoot() const { return *m_Wrapper->m_Player_Shoot; }
        platform::InputActionMap& Get() const { return *m_Wrapper->m_Player; }
        operator platform::InputActionMap&() const { return Get(); }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().Enabled(); }
        // Moves every callback of Aim and Shoot from the previous receiver (if any) to
        // `instance` (none when null).
        void SetCallbacks(IPlayerActions* instance) const;
    };
    // The "Game" map of one set.
    struct GameActions {
        InputActions* m_Wrapper;
        platform::InputAction& ScreenTouch() const { return *m_Wrapper->m_Game_ScreenTouch; }
        platform::InputActionMap& Get() const { return *m_Wrapper->m_Game; }
        operator platform::InputActionMap&() const { return Get(); }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().Enabled(); }
        void SetCallbacks(IGameActions* instance) const;
    };

    // The embedded action asset text.
    static std::string_view AssetJson();

    InputActions();
    ~InputActions();
    InputActions(const InputActions&) = delete;
    InputActions& operator=(const InputActions&) = delete;

    // The asset; nullptr after Dispose().
    platform::InputActionAsset* asset() const { return _asset.get(); }
    // Releases the asset (its maps are disabled). The typed views must not be used after it.
    void Dispose();

    PlayerActions Player() { return PlayerActions{this}; }
    GameActions Game() { return GameActions{this}; }

    // Forwarders to the asset.
    const std::optional<platform::InputBinding>& bindingMask() const { return _asset->BindingMask(); }
    void SetBindingMask(std::optional<platform::InputBinding> mask) {
        _asset->SetBindingMask(std::move(mask));
    }
    const std::optional<std::vector<const platform::InputDevice*>>& devices() const {
        return _asset->Devices();
    }
    void SetDevices(std::optional<std::vector<const platform::InputDevice*>> d) {
        _asset->SetDevices(std::move(d));
    }
    const std::vector<platform::InputControlScheme>& controlSchemes() const {
        return _asset->ControlSchemes();
    }
    std::vector<const platform::InputBinding*> bindings() const { return _asset->Bindings(); }
    bool Contains(const platform::InputAction& action) const { return _asset->Contains(action); }
    platform::InputActionAsset::iterator begin() const { return _asset->begin(); }
    platform::InputActionAsset::iterator end() const { return _asset->end(); }
    void Enable() { _asset->Enable(); }
    void Disable() { _asset->Disable(); }
    platform::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
        return _asset->FindAction(actionNameOrId, throwIfNotFound);
    }
    int FindBinding(const platform::InputBinding& bindingMask, platform::InputAction*& action) const {
        return _asset->FindBinding(bindingMask, action);
    }

private:
    // A receiver's joined callbacks on one action (started, performed, canceled).
    struct Joined {
        platform::InputAction* action = nullptr;
        platform::Notification<const CallbackContext&>::Token started = 0, performed = 0, canceled = 0;
        void Join(platform::InputAction& a, std::function<void(const CallbackContext&)> cb);
        void Leave();
    };

    std::unique_ptr<platform::InputActionAsset> _asset;
    platform::InputActionMap* m_Player = nullptr;
    IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
    platform::InputAction* m_Player_Aim = nullptr;
    platform::InputAction* m_Player_Shoot = nullptr;
    platform::InputActionMap* m_Game = nullptr;
    IGameActions* m_GameActionsCallbackInterface = nullptr;
    platform::InputAction* m_Game_ScreenTouch = nullptr;
    Joined _playerAim, _playerShoot, _gameScreenTouch;
};

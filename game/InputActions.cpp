/*
 * Builds the action asset from the embedded text, keeps raw pointers to its maps and actions, and
 * connects one receiver per map to them. The pointers lead into the asset the set owns, so they
 * are good only until Dispose. SetCallbacks works through three join records in the set, each
 * holding the tokens needed to take a receiver off again. The typed views hold nothing but a
 * pointer to the set, so copies of a view share the same receiver.
 */
#include "game/InputActions.h"

namespace {
// The action asset, exactly as authored.
constexpr std::string_view ASSET_JSON = R"json({
    "name": "InputActions",
    "maps": [
        {
            "name": "Player",
            "id": "5d98a206-af88-4483-9222-e7f2111dc21a",
            "actions": [
                {
                    "name": "Aim",
                    "type": "Value",
                    "id": "cc97814d-91f7-4540-8b54-38b6133ad161",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Shoot",
                    "type": "PassThrough",
                    "id": "0d1007f9-1842-4b67-951f-1bfae7e17328",
                    "expectedControlType": "Integer",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "fa9095b8-c87d-4f2d-9258-d4312a87f374",
                    "path": "<Touchscreen>/primaryTouch/delta",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Aim",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "2a2ee428-1355-4106-8806-6c102ce975db",
                    "path": "<Mouse>/delta",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Aim",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "f25e3407-6acb-4ded-b1f2-310ec352784c",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Shoot",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "bd3106c1-1761-4b25-902c-6ee2e85770bf",
                    "path": "<Touchscreen>/Press",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Shoot",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        },
        {
            "name": "Game",
            "id": "02cae58b-3070-47a8-a648-80613771226e",
            "actions": [
                {
                    "name": "ScreenTouch",
                    "type": "Button",
                    "id": "9a7dd5b8-1800-4dcd-a2a0-069bbfb02616",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "dd26386f-fe16-42d9-b32c-ac89fbda9986",
                    "path": "<Mouse>/leftButton",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "ScreenTouch",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "9cbfa494-c622-4dea-b229-5208cb9fc760",
                    "path": "<Touchscreen>/Press",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "ScreenTouch",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
})json";
}  // namespace

// The view covers a constant of the program, so it stays valid after a set is disposed.
std::string_view InputActions::AssetJson() { return ASSET_JSON; }

// The names looked up here must match those in the JSON text. Passing true makes a missing one
// throw, so a set that finishes construction has no null among its cached pointers, and the views
// can dereference them unchecked.
InputActions::InputActions() : _asset(platform::InputActionAsset::FromJson(ASSET_JSON)) {
    m_Player = _asset->FindActionMap("Player", true);
    m_Player_Aim = m_Player->FindAction("Aim", true);
    m_Player_Shoot = m_Player->FindAction("Shoot", true);
    m_Game = _asset->FindActionMap("Game", true);
    m_Game_ScreenTouch = m_Game->FindAction("ScreenTouch", true);
}

InputActions::~InputActions() = default;

// The join records are emptied without leaving the notifications, because the actions go away with
// the asset. Every pointer into the asset is cleared before the asset itself is released. The
// forwarders in the header dereference the asset unchecked, so they must not be called afterwards
// either; asset() tells whether it is still there.
void InputActions::Dispose() {
    _playerAim.action = _playerShoot.action = _gameScreenTouch.action = nullptr;
    m_PlayerActionsCallbackInterface = nullptr;
    m_GameActionsCallbackInterface = nullptr;
    m_Player = m_Game = nullptr;
    m_Player_Aim = m_Player_Shoot = m_Game_ScreenTouch = nullptr;
    _asset.reset();
}

// One callback hears all three phases of the action. It is copied for the first two and moved only
// into the last, since an earlier move would leave the later joins an empty function. The record
// must not be joined already: new tokens overwrite the old ones, and the earlier callbacks could
// then no longer be taken off.
void InputActions::Joined::Join(platform::InputAction& a, std::function<void(const CallbackContext&)> cb) {
    action = &a;
    started = a.started.Join(cb);
    performed = a.performed.Join(cb);
    canceled = a.canceled.Join(std::move(cb));
}

// A null action marks a record that is not joined, so leaving twice, or before the first join,
// does nothing.
void InputActions::Joined::Leave() {
    if (action == nullptr) return;
    action->started.Leave(started);
    action->performed.Leave(performed);
    action->canceled.Leave(canceled);
    action = nullptr;
}

// The old receiver is taken off before the new one is joined, so setting the same receiver twice
// still reports each event once. The callbacks capture the receiver as a raw pointer and the set
// does not own it: pass null here before the receiver is destroyed. Although const, the call
// changes the shared set behind the view.
void InputActions::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
    InputActions& w = *m_Wrapper;
    // The stored receiver is the one the records were joined for, so it has to be tested before it
    // is replaced below.
    if (w.m_PlayerActionsCallbackInterface != nullptr) {
        w._playerAim.Leave();
        w._playerShoot.Leave();
    }
    w.m_PlayerActionsCallbackInterface = instance;
    // With null the map's actions are left without a receiver; the map itself stays enabled or
    // disabled as it was.
    if (instance != nullptr) {
        w._playerAim.Join(Aim(), [instance](const CallbackContext& c) { instance->OnAim(c); });
        w._playerShoot.Join(Shoot(), [instance](const CallbackContext& c) { instance->OnShoot(c); });
    }
}

// Works as for the Player map but with its own receiver and record, so changing one map's receiver
// leaves the other's joined. The same lifetime rule holds for the raw pointer.
void InputActions::GameActions::SetCallbacks(IGameActions* instance) const {
    InputActions& w = *m_Wrapper;
    if (w.m_GameActionsCallbackInterface != nullptr) w._gameScreenTouch.Leave();
    w.m_GameActionsCallbackInterface = instance;
    if (instance != nullptr)
        w._gameScreenTouch.Join(ScreenTouch(),
                                [instance](const CallbackContext& c) { instance->OnScreenTouch(c); });
}

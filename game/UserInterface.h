#pragma once
// Switches the four views of a match: start (before the first touch), in-game, win and
// lose. On its first frame only the start view is shown, whatever was authored. A view an
// operation does not name keeps its state. The views' continue controls call OnContinue.
//
// The off-screen indicator canvas (`_indicatorCanvas`, optional) belongs to play: it is shown
// and hidden with the in-game view, so no marker lies over the start, win or lose view.
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class UserInterface final : public platform::Component {
public:
    static void Reflect(platform::Fields<UserInterface>& f);

    // Raised when the player asks to go on (to the next level, or to play again).
    platform::Notification<> OnContinueAction;

    void OnStart();
    void OnWin();
    void OnFail();
    void OnContinue();

private:
    void OnFirstFrame() override;
    static void Show(const platform::Ref<platform::SceneObject>& view, bool shown);
    void ShowPlay(bool shown);

    platform::Ref<platform::SceneObject> _startView;
    platform::Ref<platform::SceneObject> _winView;
    platform::Ref<platform::SceneObject> _loseView;
    platform::Ref<platform::SceneObject> _inGameUI;
    platform::Ref<platform::SceneObject> _indicatorCanvas;
};

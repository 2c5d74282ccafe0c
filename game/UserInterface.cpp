/*
 * Switches a match's views by setting scene objects active or inactive through Show. OnFirstFrame
 * sets the baseline; OnStart, OnWin and OnFail then change just the views that differ from the
 * state before, so they rely on being called in match order.
 */
#include "game/UserInterface.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"

GROWER_REGISTER_TYPE(UserInterface)

void UserInterface::Reflect(platform::Fields<UserInterface>& f) {
    f.Field("_startView", &UserInterface::_startView);
    f.Field("_winView", &UserInterface::_winView);
    f.Field("_loseView", &UserInterface::_loseView);
    f.Field("_inGameUI", &UserInterface::_inGameUI);
    f.Field("_indicatorCanvas", &UserInterface::_indicatorCanvas);
    f.Method("OnContinue", &UserInterface::OnContinue);
}

void UserInterface::Show(const platform::Ref<platform::SceneObject>& view, bool shown) {
    // An unset reference is skipped, which is what makes a view optional.
    if (view) view->SetActive(shown);
}

void UserInterface::ShowPlay(bool shown) {
    Show(_inGameUI, shown);
    Show(_indicatorCanvas, shown);
}

void UserInterface::OnFirstFrame() {
    Show(_winView, false);
    Show(_loseView, false);
    Show(_startView, true);
    ShowPlay(false);
}

void UserInterface::OnStart() {
    Show(_startView, false);
    ShowPlay(true);
}

// Leaves the start view alone: without an earlier OnStart it would still be showing.
void UserInterface::OnWin() {
    Show(_winView, true);
    ShowPlay(false);
}

void UserInterface::OnFail() {
    Show(_loseView, true);
    ShowPlay(false);
}

void UserInterface::OnContinue() {
    if (OnContinueAction.HasListeners()) OnContinueAction.Raise();
}

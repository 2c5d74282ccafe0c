#include "game/UserInterface.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"

GROWER_REGISTER_TYPE(UserInterface)

void UserInterface::Show(const platform::Ref<platform::SceneObject>& view, bool shown) {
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

/*
 * Wires the match and its views together once, by joining small lambdas to the notifications of
 * both sides. The views and the health bar are joined independently, so either may be unset.
 */
#include "game/BindUI.h"

#include "game/GameManager.h"
#include "game/Player.h"
#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(BindUI)

void BindUI::Reflect(platform::Fields<BindUI>& f) {
    f.Field("_ui", &BindUI::_ui);
    f.Field("_playerHealthBar", &BindUI::_playerHealthBar);
}

void BindUI::OnFirstFrame() {
    GameManager* manager = GameManager::Instance;
    // Without a manager nothing is joined, and no later frame tries again.
    if (manager == nullptr) return;
    // Listeners hold weak references: a listener whose component is gone does nothing.
    platform::Ref<UserInterface> ui = _ui;
    if (ui) {
        manager->OnLevelStartAction.Join([ui] {
            if (ui) ui->OnStart();
        });
        manager->OnLevelWinAction.Join([ui] {
            if (ui) ui->OnWin();
        });
        manager->OnLevelFailAction.Join([ui] {
            if (ui) ui->OnFail();
        });
        platform::Ref<GameManager> m(manager);
        ui->OnContinueAction.Join([m] {
            if (m) m->RequestNextLevel();
        });
    }
    platform::Ref<Healthbar> bar = _playerHealthBar;
    // The player is read once, here: one assigned to the manager later does not drive the bar.
    if (bar && manager->currentPlayer)
        manager->currentPlayer->onHealthChanged.Join([bar](float fill) {
            if (bar) bar->Health(fill);
        });
}

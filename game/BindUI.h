#pragma once
// Joins the views, their continue control and the player's health bar to the match: on its
// first frame, through GameManager::Instance, the views follow the level's start, win and
// loss, continuing asks the manager for the next level, and the player's health changes
// fill the bar. Nothing leaves again; a scene reload makes new components.
#include "game/Healthbar.h"
#include "game/UserInterface.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class BindUI final : public platform::Component {
public:
    static void Reflect(platform::Fields<BindUI>& f);

private:
    void OnFirstFrame() override;

    platform::Ref<UserInterface> _ui;
    platform::Ref<Healthbar> _playerHealthBar;
};

/*
 * Keeps the SDK's object alive across scene loads, retries failed event storage from the frame
 * callback and ends the session at quit.
 */
#include "platform/sdk/GameAnalyticsComponent.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/sdk/GameAnalytics.h"

GROWER_REGISTER_TYPE_AS(platform::sdk::GameAnalyticsComponent, "GameAnalyticsComponent");

namespace platform::sdk {

GameAnalyticsComponent* GameAnalyticsComponent::FindActive() {
    // Without an engine there are no scenes to search, so the answer is nullptr; objects already
    // marked for destruction are passed over.
    if (!Engine::HasCurrent()) return nullptr;
    for (Scene* scene : Engine::Current().Scenes().LoadedScenes())
        for (const auto& object : scene->Objects())
            if (object->ActiveInHierarchy() && !object->DestroyRequested())
                if (auto* c = object->GetComponent<GameAnalyticsComponent>()) return c;
    return nullptr;
}

void GameAnalyticsComponent::OnCreate() {
    // Only a root object can outlive its scene; a scene that nests the SDK keeps it as authored.
    if (SceneObject().Transform().Parent() == nullptr)
        platform::SceneObject::DontDestroyOnLoad(SceneObject());
}

void GameAnalyticsComponent::OnApplicationQuit() { GameAnalytics::EndSession(); }

void GameAnalyticsComponent::OnFrame() {
    if (!GameAnalytics::StoreFailed()) return;
    const double now = Time::RealtimeSinceStartup();
    // The next time is set before the flush, so a failing one is also spaced: a try at 10.2 s
    // blocks others until 11.2 s.
    if (now < _nextRetry) return;
    _nextRetry = now + 1.0;
    GameAnalytics::Flush();
}

}  // namespace platform::sdk

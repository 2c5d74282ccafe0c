#include "game/analytics/GameAnalyticsWrapper.h"

#include "analytics/AnalyticsSettings.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/GameAnalyticsComponent.h"

namespace Ombrevale::Analytics {

void GameAnalyticsWrapper::Initialize(const std::string& customUserId) {
    if (platform::sdk::GameAnalyticsComponent* existing =
            platform::sdk::GameAnalyticsComponent::FindActive()) {
        existing->SceneObject().name = objectName;
    } else {
        platform::SceneObject& object = platform::SceneObject::Create(objectName);
        // Added while inactive, so that the component is complete before its object comes alive.
        object.SetActive(false);
        object.AddComponent<platform::sdk::GameAnalyticsComponent>();
        object.SetActive(true);
    }
    // The SDK reads its keys from the game's settings (the manager always uses Android's).
    const auto settings = AnalyticsSettings::Instance();
    platform::sdk::GameAnalytics::ConfigureKeys(
        {settings->GetGameKey(platform::RuntimePlatform::Android).value_or(""),
         settings->GetSecretKey(platform::RuntimePlatform::Android).value_or(""),
         platform::Application::Version()});
    platform::sdk::GameAnalytics::SetCustomId(customUserId);
    platform::sdk::GameAnalytics::Initialize();
}

void GameAnalyticsWrapper::SendProgressEvent(GAProgression status, const std::string& progress,
                                             std::optional<std::int32_t> score) {
    const int statusNumber = static_cast<int>(status);
    if (score)
        platform::sdk::GameAnalytics::NewProgressionEvent(statusNumber, progress, *score);
    else
        platform::sdk::GameAnalytics::NewProgressionEvent(statusNumber, progress);
}

void GameAnalyticsWrapper::SendDesignEvent(const std::optional<std::string>& eventName,
                                           std::optional<float> eventValue) {
    // The SDK rejects (and logs) a design event without a name.
    const std::string name = eventName.value_or("");
    if (eventValue)
        platform::sdk::GameAnalytics::NewDesignEvent(name, *eventValue);
    else
        platform::sdk::GameAnalytics::NewDesignEvent(name);
}

}  // namespace Ombrevale::Analytics

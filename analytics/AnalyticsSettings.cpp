/*
 * Holds the analytics keys and the logging switch, and hands out one shared instance. Instance
 * loads it from resources or falls back to a default object, and keeps the result in the static
 * _instance. Keys are stored exactly as given; the "ignore" marker is translated only when
 * GetGameKey or GetSecretKey reads them through Unignored. The setters change the object in place,
 * so everyone holding the shared instance sees the new values.
 */
#include "analytics/AnalyticsSettings.h"

#include <stdexcept>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Analytics::AnalyticsSettings, "AnalyticsSettings");

namespace Ombrevale::Analytics {

// Lists all seven per-object members; the static _instance is left out because it is not part of a
// single settings object. A new setting needs its own line here to be reflected.
void AnalyticsSettings::Reflect(platform::Fields<AnalyticsSettings>& f) {
    f.Field("_gameAnalyticsIosGameKey", &AnalyticsSettings::_gameAnalyticsIosGameKey);
    f.Field("_gameAnalyticsIosSecretKey", &AnalyticsSettings::_gameAnalyticsIosSecretKey);
    f.Field("_gameAnalyticsAndroidGameKey", &AnalyticsSettings::_gameAnalyticsAndroidGameKey);
    f.Field("_gameAnalyticsAndroidSecretKey", &AnalyticsSettings::_gameAnalyticsAndroidSecretKey);
    f.Field("_facebookAppId", &AnalyticsSettings::_facebookAppId);
    f.Field("_facebookClientToken", &AnalyticsSettings::_facebookClientToken);
    f.Field("_loggingEnabled", &AnalyticsSettings::_loggingEnabled);
}

std::shared_ptr<AnalyticsSettings> AnalyticsSettings::Instance() {
    // A cached object that is no longer alive counts as missing and is loaded again, so a non-null
    // pointer is not enough.
    if (_instance && _instance->IsAlive()) return _instance;
    _instance = platform::Resources::Load<AnalyticsSettings>(resourcePath);
    if (!_instance) {
        platform::Log::Info("OMBREVALE ANALYTICS: There's no analytics settings. Creating a new one.");
        // The fallback is cached like a loaded asset, so values set on it reach later callers
        // while it stays alive.
        _instance = std::make_shared<AnalyticsSettings>();
    }
    return _instance;
}

// Drops only the cached reference. Code that already holds the old object keeps it and will not
// see the one loaded next.
void AnalyticsSettings::ResetInstance() { _instance.reset(); }

// Three outcomes: "ignore" becomes "", null stays null, and other text such as "abc" passes
// through. The match is exact, so "Ignore" would be returned as a key.
std::optional<std::string> AnalyticsSettings::Unignored(const std::optional<std::string>& key) {
    if (key && *key == ignoreMarker) return std::string();
    return key;
}

std::optional<std::string> AnalyticsSettings::GetGameKey(platform::RuntimePlatform platform) const {
    switch (platform) {
        case platform::RuntimePlatform::Android:
            return Unignored(_gameAnalyticsAndroidGameKey);
        case platform::RuntimePlatform::IPhonePlayer:
            return Unignored(_gameAnalyticsIosGameKey);
        default:
            return std::string();
    }
}

// Follows the same rules as GetGameKey. The two keys are translated separately, so one can be
// empty while the other is not, and callers need to check both.
std::optional<std::string> AnalyticsSettings::GetSecretKey(platform::RuntimePlatform platform) const {
    switch (platform) {
        case platform::RuntimePlatform::Android:
            return Unignored(_gameAnalyticsAndroidSecretKey);
        case platform::RuntimePlatform::IPhonePlayer:
            return Unignored(_gameAnalyticsIosSecretKey);
        default:
            return std::string();
    }
}

// Replaces both keys of one platform together: passing std::nullopt clears a key rather than
// keeping the old one. For an unsupported platform it throws before anything is changed.
void AnalyticsSettings::SetGameAnalyticsKeys(platform::RuntimePlatform platform,
                                             std::optional<std::string> gameKey,
                                             std::optional<std::string> secretKey) {
    if (platform == platform::RuntimePlatform::Android) {
        _gameAnalyticsAndroidGameKey = std::move(gameKey);
        _gameAnalyticsAndroidSecretKey = std::move(secretKey);
    } else if (platform == platform::RuntimePlatform::IPhonePlayer) {
        _gameAnalyticsIosGameKey = std::move(gameKey);
        _gameAnalyticsIosSecretKey = std::move(secretKey);
    } else {
        throw std::invalid_argument("GameAnalytics keys exist for Android and iPhone only");
    }
}

// Both values are overwritten, so a caller changing only one must pass the other again.
void AnalyticsSettings::SetFacebook(std::optional<std::string> appId,
                                    std::optional<std::string> clientToken) {
    _facebookAppId = std::move(appId);
    _facebookClientToken = std::move(clientToken);
}

}  // namespace Ombrevale::Analytics

#pragma once
// The analytics settings: the services' keys and the logging switch, authored as the data
// asset "Ombrevale/AnalyticsSettings" (assets/Resources/Ombrevale/AnalyticsSettings.json).
//
// The asset is where a build keeps its keys: the GameAnalytics game and secret keys per
// platform ("ignore" marks a platform that does not use GameAnalytics), the Facebook app
// id and client token. A key may also be null in the asset (absent). The settings never
// write a key or token to the log.
//
// Instance() loads the asset on first use and caches it for the rest of the run. Without
// the asset it logs "OMBREVALE ANALYTICS: There's no analytics settings. Creating a new
// one." (whatever the logging flag says) and returns defaults held in memory only: every
// GameAnalytics key "ignore", no Facebook values, logging off.
//
// Authoring groups: "GameAnalytics" (the four keys), "Facebook" (app id, client token),
// "Other Settings" (logging: "Analytics providers can log their events").
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/Application.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Analytics {

class AnalyticsSettings : public platform::DataAsset {
public:
    static constexpr const char* resourcePath = "Ombrevale/AnalyticsSettings";
    static constexpr const char* ignoreMarker = "ignore";

    static void Reflect(platform::Fields<AnalyticsSettings>& f);

    // The shared settings, loaded on first use (see above).
    static std::shared_ptr<AnalyticsSettings> Instance();
    // Forgets the cached instance, so that the next Instance() loads again (tests, tools).
    static void ResetInstance();

    // The GameAnalytics key of a platform: Android and iPhone only, any other platform gets
    // the empty text. A key at "ignore" gives the empty text; null stays null.
    std::optional<std::string> GetGameKey(platform::RuntimePlatform platform) const;
    std::optional<std::string> GetSecretKey(platform::RuntimePlatform platform) const;

    const std::optional<std::string>& FacebookAppId() const { return _facebookAppId; }
    const std::optional<std::string>& FacebookClientToken() const { return _facebookClientToken; }
    bool LoggingEnabled() const { return _loggingEnabled; }

    // Authoring in code (tools, tests); a shipped build reads the asset. Only Android and
    // iPhone have GameAnalytics keys: another platform raises std::invalid_argument.
    void SetGameAnalyticsKeys(platform::RuntimePlatform platform, std::optional<std::string> gameKey,
                              std::optional<std::string> secretKey);
    void SetFacebook(std::optional<std::string> appId, std::optional<std::string> clientToken);
    void SetLoggingEnabled(bool enabled) { _loggingEnabled = enabled; }

private:
    static std::optional<std::string> Unignored(const std::optional<std::string>& key);

    std::optional<std::string> _gameAnalyticsIosGameKey = std::string(ignoreMarker);
    std::optional<std::string> _gameAnalyticsIosSecretKey = std::string(ignoreMarker);
    std::optional<std::string> _gameAnalyticsAndroidGameKey = std::string(ignoreMarker);
    std::optional<std::string> _gameAnalyticsAndroidSecretKey = std::string(ignoreMarker);
    std::optional<std::string> _facebookAppId;
    std::optional<std::string> _facebookClientToken;
    bool _loggingEnabled = false;

    static inline std::shared_ptr<AnalyticsSettings> _instance;
};

}  // namespace Ombrevale::Analytics

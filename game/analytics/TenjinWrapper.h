#pragma once
// The Tenjin service. This build starts no Tenjin SDK: Initialize does nothing. The save
// store and the first-launch keys are held for an attribution start that would use them.
#include <memory>

#include "analytics/AnalyticsSettings.h"
#include "analytics/ITenjinWrapper.h"
#include "lite/utils/ISaveSystem.h"
#include "platform/di/DiContainer.h"

namespace Ombrevale::Analytics {

class TenjinWrapper final : public ITenjinWrapper {
public:
    using Inject = platform::Deps<Ombrevale::Lite::Utils::ISaveSystem, AnalyticsSettings>;

    static constexpr const char* _firstLaunchKey = "Game:FirstLaunch";
    static constexpr const char* _firstLaunchTimeKey = "Game:FirstLaunchTime";
    static constexpr const char* _currentConversionKey = "Game:CurrentConversion";

    TenjinWrapper() = default;
    TenjinWrapper(std::shared_ptr<Ombrevale::Lite::Utils::ISaveSystem> saveSystem,
                  std::shared_ptr<AnalyticsSettings> analyticsSettings)
        : _saveSystem(std::move(saveSystem)), _analyticsSettings(std::move(analyticsSettings)) {}

    void Initialize(bool /*consentGiven*/) override {}

private:
    std::shared_ptr<Ombrevale::Lite::Utils::ISaveSystem> _saveSystem;
    std::shared_ptr<AnalyticsSettings> _analyticsSettings;
};

}  // namespace Ombrevale::Analytics

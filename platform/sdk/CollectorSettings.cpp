/*
 * Loads the collector options from the data asset and makes them usable. Reflect ties the asset's
 * field names to the members of CollectorOptions, Load copies that part out of the asset, and
 * Sanitize then swaps values outside their range for defaults. A new option with a range needs an
 * entry in both Reflect and Sanitize.
 */
#include "platform/sdk/CollectorSettings.h"

#include "platform/assets/Reflect.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

namespace platform::sdk {

void CollectorSettings::Reflect(Fields<CollectorSettings>& f) {
    // The url is the one field here that Sanitize leaves as it is.
    f.Field("url", &CollectorOptions::url);
    f.Field("batchIntervalSeconds", &CollectorOptions::batchIntervalSeconds);
    f.Field("maxBatchEvents", &CollectorOptions::maxBatchEvents);
    f.Field("maxBatchBytes", &CollectorOptions::maxBatchBytes);
    f.Field("maxRows", &CollectorOptions::maxRows);
    f.Field("maxAgeDays", &CollectorOptions::maxAgeDays);
    f.Field("requestTimeoutSeconds", &CollectorOptions::requestTimeoutSeconds);
    f.Field("backoffInitialSeconds", &CollectorOptions::backoffInitialSeconds);
    f.Field("backoffMaxSeconds", &CollectorOptions::backoffMaxSeconds);
    f.Field("retryAfterMaxSeconds", &CollectorOptions::retryAfterMaxSeconds);
    f.Field("flushOnQuitSeconds", &CollectorOptions::flushOnQuitSeconds);
}

std::string CollectorOptions::Sanitize() {
    const CollectorOptions d;
    std::string replaced;
    const auto fix = [&](auto& value, auto low, auto high, const auto& fallback, const char* name) {
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // replaced too. The value is not clamped: a maxBatchBytes of 500 becomes the default
        // 1000000, not the lower limit 1024.
        if (!(value >= low && value <= high)) {
            value = fallback;
            replaced += replaced.empty() ? name : std::string(", ") + name;
        }
    };
    fix(batchIntervalSeconds, 0.001, 86400.0, d.batchIntervalSeconds, "batchIntervalSeconds");
    // The collector takes at most 1 MB per request.
    fix(maxBatchEvents, 1, 500, d.maxBatchEvents, "maxBatchEvents");
    fix(maxBatchBytes, 1024, 1000000, d.maxBatchBytes, "maxBatchBytes");
    fix(maxRows, std::int64_t{1}, std::int64_t{10000000}, d.maxRows, "maxRows");
    fix(maxAgeDays, 1, 3650, d.maxAgeDays, "maxAgeDays");
    fix(requestTimeoutSeconds, 0.001, 600.0, d.requestTimeoutSeconds, "requestTimeoutSeconds");
    fix(backoffInitialSeconds, 0.001, 3600.0, d.backoffInitialSeconds, "backoffInitialSeconds");
    // The lower limit is the initial delay as the line above left it, so the order of the two
    // matters: an initial delay of 5000 first becomes 2, and a maximum of 100 is then accepted.
    fix(backoffMaxSeconds, backoffInitialSeconds, 86400.0, d.backoffMaxSeconds, "backoffMaxSeconds");
    fix(retryAfterMaxSeconds, 0.0, 86400.0, d.retryAfterMaxSeconds, "retryAfterMaxSeconds");
    fix(flushOnQuitSeconds, 0.0, 60.0, d.flushOnQuitSeconds, "flushOnQuitSeconds");
    return replaced;
}

CollectorOptions CollectorSettings::Load() {
    // Starts as the defaults, which all lie within their ranges, so a missing asset logs one
    // warning and not a second one from Sanitize.
    CollectorOptions settings;
    if (auto loaded = Resources::Load<CollectorSettings>(resourcePath))
        settings = static_cast<const CollectorOptions&>(*loaded);
    else
        Log::Warning(std::string("GameAnalytics: no collector settings (") + resourcePath +
                     "); nothing is uploaded");
    const std::string replaced = settings.Sanitize();
    if (!replaced.empty())
        Log::Warning(std::string("GameAnalytics: collector settings ") + resourcePath +
                     ": out of range, defaults used for " + replaced);
    return settings;
}

}  // namespace platform::sdk

GROWER_REGISTER_TYPE_AS(platform::sdk::CollectorSettings, "CollectorSettings");

#pragma once
// The GameAnalytics SDK's own settings: where its collector is and how it delivers, authored
// as the data asset "GameAnalytics/CollectorSettings"
// (assets/Resources/GameAnalytics/CollectorSettings.json). The game and secret keys are not
// here: they come from the game's analytics settings through GameAnalytics::ConfigureKeys.
//
// An empty url sends nothing (events stay in the outbox, within its cap). The command line's
// `--collector URL` replaces the url for one run (GameAnalytics::SetCollectorUrlOverride).
// Load() reads the asset; without it, or with values out of range, it logs a warning naming
// the file and uses the defaults below for what is missing or wrong.
#include <cstdint>
#include <string>

#include "platform/assets/DataAsset.h"

namespace platform {
template <class T>
class Fields;
}

namespace platform::sdk {

// The values, as a plain copyable struct (the uploader's thread keeps its own copy).
struct CollectorOptions {
    // Replaces out-of-range values by the defaults; returns the names of those replaced.
    std::string Sanitize();

    std::string url;                       // base URL, e.g. "https://api.gameanalytics.com"
    double batchIntervalSeconds = 20.0;    // time between uploads while events keep coming
    int maxBatchEvents = 500;              // events per request
    int maxBatchBytes = 1000000;           // uncompressed JSON bytes per request
    std::int64_t maxRows = 50000;          // outbox cap: rows
    int maxAgeDays = 30;                   // outbox cap: age
    double requestTimeoutSeconds = 10.0;   // connect, read and write timeouts of one request
    double backoffInitialSeconds = 2.0;    // first retry delay after a failure
    double backoffMaxSeconds = 300.0;      // cap of the doubling retry delay
    double retryAfterMaxSeconds = 3600.0;  // longest Retry-After obeyed
    double flushOnQuitSeconds = 2.0;       // time the uploader gets to deliver at quit
};

class CollectorSettings : public DataAsset, public CollectorOptions {
public:
    static constexpr const char* resourcePath = "GameAnalytics/CollectorSettings";

    static void Reflect(Fields<CollectorSettings>& f);

    // The asset's values, checked (see above).
    static CollectorOptions Load();
};

}  // namespace platform::sdk

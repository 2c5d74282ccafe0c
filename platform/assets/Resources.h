#pragma once
// Data assets "loaded by path": Load<T>("Ombrevale/AnalyticsSettings") reads
// <assets>/Resources/Ombrevale/AnalyticsSettings.json. A missing asset returns nullptr
// without a message (the typed containers log and make their defaults); a bad file is
// logged with its file name and also returns nullptr.
#include <memory>
#include <string>

#include "platform/assets/DataAssets.h"

namespace platform {

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return DataAssets::Load<T>(FilePath(path));
    }
    // The file of a resource path, relative to the assets folder ("Resources/<path>.json").
    static std::string FilePath(const std::string& path);
    static void ClearCache();
};

}  // namespace platform

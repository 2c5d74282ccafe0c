#pragma once
// A reference to a data asset file by its path relative to the assets folder
// ("levels/Level1Script.json"). In files: the path as a string, or null when unset.
// Get() loads it on first use (shared, cached) and logs when a set path cannot be loaded.
#include <memory>
#include <string>

#include "platform/assets/DataAssets.h"
#include "platform/core/Log.h"

namespace platform {

template <class T>
class AssetRef {
public:
    using IsAssetRefTag = void;
    using AssetType = T;

    AssetRef() = default;
    AssetRef(std::string p) : path(std::move(p)) {}
    AssetRef(const char* p) : path(p) {}

    std::string path;

    bool IsSet() const { return !path.empty(); }
    // The asset, or nullptr when unset or when it cannot be loaded (logged).
    std::shared_ptr<T> Get() const {
        if (path.empty()) return nullptr;
        auto asset = DataAssets::Load<T>(path);
        if (!asset && !DataAssets::Exists(path)) Log::Error("Data asset not found: " + path);
        return asset;
    }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace platform

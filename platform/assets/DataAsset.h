#pragma once
// The base of data assets: plain objects whose fields come from a JSON file (level list,
// wave scripts, enemy data, settings ...). A data asset type declares its fields with the
// same static Reflect as a component and is registered with GROWER_REGISTER_TYPE.
//
// File format: a JSON object with an optional "type" (the registered type name) and the
// fields by member name. Load by path with DataAssets::Load, Resources::Load or AssetRef.
#include <string>

#include "platform/core/Ref.h"

namespace platform {

class DataAsset : public Object {
public:
    ~DataAsset() override;
    // The path it was loaded from, relative to the assets folder (empty if made in code).
    std::string assetPath;
    // The registered type name (empty if made in code from an unregistered type).
    std::string typeName;
};

}  // namespace platform

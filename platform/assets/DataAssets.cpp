#include "platform/assets/DataAssets.h"

#include <filesystem>
#include <unordered_map>

#include "platform/assets/ReadContext.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace platform {

namespace {
// Loaded assets by path; a failed load is remembered as nullptr so it is reported once.
std::unordered_map<std::string, std::shared_ptr<DataAsset>>& AssetCache() {
    static std::unordered_map<std::string, std::shared_ptr<DataAsset>> cache;
    return cache;
}

// The name errors give a type: its registered name, else its C++ name.
std::string NameOf(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::Of(std::type_index(type));
    return info != nullptr ? info->name : ReadableTypeName(type);
}

// `remember` is cleared when the failure is the caller's (a type that is not registered), not
// the file's: the same file may still load as another type.
std::shared_ptr<DataAsset> Read(const std::string& path, const std::type_info& expected, bool& remember) {
    std::string text;
    if (!AtomicFile::Read(SceneReader::AssetFile(path), text)) return nullptr;  // missing: the caller decides
    nlohmann::json root;
    if (std::string error; !SceneReader::ParseJson(text, root, error)) {
        Log::Error(path + ": not valid JSON: " + error);
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error(path + ": a data asset file holds a JSON object");
        return nullptr;
    }
    const TypeInfo* info = TypeRegistry::Of(std::type_index(expected));
    if (root.contains("type")) {
        if (!root["type"].is_string()) {
            Log::Error(path + ": type: expected a type name");
            return nullptr;
        }
        const std::string name = root["type"].get<std::string>();
        info = TypeRegistry::Find(name);
        if (info == nullptr || info->category != TypeInfo::Category::DataAsset) {
            Log::Error(path + ": type: unknown data asset type \"" + name + "\"");
            return nullptr;
        }
    } else if (info == nullptr || info->category != TypeInfo::Category::DataAsset) {
        Log::Error(path + ": " + NameOf(expected) + " is not a registered data asset type");
        remember = false;
        return nullptr;
    }
    if (!info->createDataAsset) {
        Log::Error(path + ": " + info->name +
                   " cannot be made from a file (abstract or without a default constructor)");
        return nullptr;
    }
    std::shared_ptr<DataAsset> asset = info->createDataAsset();
    asset->typeName = info->name;
    asset->assetPath = path;
    ReadContext ctx(path, false);
    info->ReadFields(info->ObjectOf(*asset), root, ctx, {"type"});
    return asset;
}
}  // namespace

std::shared_ptr<DataAsset> DataAssets::LoadAsset(const std::string& path, const std::type_info& expected) {
    auto& cache = AssetCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    bool remember = true;
    std::shared_ptr<DataAsset> asset = Read(path, expected, remember);
    // Missing files are not remembered: they may appear later (a tool writing them).
    if (remember && (asset || Exists(path))) cache.emplace(path, asset);
    return asset;
}

bool DataAssets::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SceneReader::AssetFile(path), ec);
}

void DataAssets::ClearCache() { AssetCache().clear(); }

void DataAssets::ReportWrongType(const std::string& path, const DataAsset& asset,
                                 const std::type_info& expected) {
    Log::Error(path + ": is a " + asset.typeName + ", not a " + NameOf(expected));
}

}  // namespace platform
